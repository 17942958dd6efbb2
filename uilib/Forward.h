/*
 * Declares the core's control, window and manager classes without defining them and lifts each
 * name to global scope, so a header can hold pointers or references to them without including the
 * core's headers.
 */
#pragma once
// The program's names of the library's classes, declared only.
namespace uilib::core {
class CButtonUI;
class CContainerUI;
class CControlUI;
class CEditUI;
class CLabelUI;
class CListUI;
class CMenuWnd;
class COptionUI;
class CPaintManagerUI;
class CProgressUI;
class CTabLayoutUI;
class CTextUI;
class CWindowWnd;
} // namespace uilib::core

using uilib::core::CButtonUI;
using uilib::core::CContainerUI;
using uilib::core::CControlUI;
using uilib::core::CEditUI;
using uilib::core::CLabelUI;
using uilib::core::CListUI;
using uilib::core::CMenuWnd;
using uilib::core::COptionUI;
using uilib::core::CPaintManagerUI;
using uilib::core::CProgressUI;
using uilib::core::CTabLayoutUI;
using uilib::core::CTextUI;
using uilib::core::CWindowWnd;
