#pragma once
// The program's own window messages (WM_USER-based) and the events they carry: what workers post
// or send to the window, and what the window's message handler reads. Kept in one header below
// every module, so that device, fingerprint and update report with the same ids without
// depending on each other.
#include <cstdint>

inline constexpr uint32_t UM_DOWNLOAD_PROGRESS = 2025; // sent; wParam percent done, 0-100
inline constexpr uint32_t UM_ERASE_DONE = 2026;        // sent
inline constexpr uint32_t UM_UNLOCK_DONE = 2027;       // wParam the unlock's tag
inline constexpr uint32_t UM_UNLOCK_FAILED = 2028;     // wParam the unlock's tag
inline constexpr uint32_t UM_ERASE_FAILED = 2029;
inline constexpr uint32_t UM_FP_EVENT = 2125;        // wParam a watch or list event below
inline constexpr uint32_t UM_FP_ENROLL_EVENT = 2126; // wParam an enrollment event below

// UM_FP_ENROLL_EVENT types (wParam); lParam as noted.
inline constexpr int kEnrollNoFinger = 1;      // last progress value
inline constexpr int kEnrollFingerPlaced = 2;  // last progress value; a capture starts
inline constexpr int kEnrollCaptured = 3;      // captures so far
inline constexpr int kEnrollCaptureFailed = 4; // captures so far
inline constexpr int kEnrollEnded = 5;         // how it ended, below
inline constexpr int kEnrollTooSimilar = 7;    // captures so far
inline constexpr int kEnrollRecordStored = 16; // 0, or the error of storing the record
// lParam of kEnrollEnded.
inline constexpr int kEnrollSucceeded = 0;
inline constexpr int kEnrollStopped = 1;
inline constexpr int kEnrollTooManyFailures = 2;

// UM_FP_EVENT types (wParam) from the unlock watcher.
inline constexpr int kWatchVerdict = 8; // lParam kWatchAccepted, or kWatchRejected (three times)
inline constexpr int kWatchReset = 14;  // the finger stayed away after a rejection; lParam 0
inline constexpr int kWatchAccepted = 0;
inline constexpr int kWatchRejected = 1;
// UM_FP_EVENT types the window posts to itself after changing the user list; lParam the
// user's position in the list.
inline constexpr int kFpUserDeleted = 10;
inline constexpr int kFpUserRenamed = 11;
