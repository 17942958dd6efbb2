# The window's sources that every system builds; ui/CMakeLists.txt (Qt) and
# ui/win32/CMakeLists.txt (Win32) each add their own per-system files.
set(KELMORA_UI_SOURCES
    MainWndCore.cpp MainWndRouter.cpp MainWndDisplayMode.cpp MainWndSettings.cpp MainWndHome.cpp
    WindowThread.cpp MainWndMessages.cpp MainWndFingerprintEvents.cpp MainWndCompanion.cpp MainWndDispatch.cpp
    MainWndFingerprints.cpp CapacityFigures.cpp PageLooks.cpp MainWndPasswords.cpp
    MainWndSettingsActions.cpp MainWndKeyboard.cpp MainWndMenu.cpp MainWndUpdate.cpp
    PasswordRules.cpp FingerprintPageRules.cpp MakerLinks.cpp
    CPopMSGDailog.cpp InstanceMutex.cpp AccessibleControls.cpp)
