#pragma once
// Message numbers, styles and other well-known values of the handheld platform.
// Defined here from their documented values; no platform header is used.
#include <cstdint>

#include "platform/types.h"

// Window messages.
constexpr UINT WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006,
               WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A, WM_SETTEXT = 0x000C,
               WM_GETTEXT = 0x000D, WM_GETTEXTLENGTH = 0x000E, WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUIT = 0x0012,
               WM_SHOWWINDOW = 0x0018, WM_HELP = 0x0053, WM_CONTEXTMENU = 0x007B, WM_KEYDOWN = 0x0100,
               WM_KEYUP = 0x0101, WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112,
               WM_TIMER = 0x0113, WM_HSCROLL = 0x0114, WM_INITMENUPOPUP = 0x0117, WM_LBUTTONDOWN = 0x0201,
               WM_LBUTTONUP = 0x0202, WM_HOTKEY = 0x0312, WM_USER = 0x0400;

// A hosted control's event for its parent window, the container's event sink (sent): wParam
// the control's child id, lParam a const ControlEvent* (platform/control/dispatch.h) valid
// during the call.
constexpr UINT WM_CONTROLEVENT = 0x0358;

// Activation states (WM_ACTIVATE's low word).
constexpr UINT WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;

// Track bar messages.
constexpr UINT TBM_GETPOS = 0x0400, TBM_GETRANGEMIN = 0x0401, TBM_GETRANGEMAX = 0x0402, TBM_SETPOS = 0x0405,
               TBM_SETRANGE = 0x0406, TBM_SETRANGEMIN = 0x0407, TBM_SETRANGEMAX = 0x0408;
// Scroll notification codes (WM_HSCROLL's low word).
constexpr UINT SB_LINELEFT = 0, SB_LINERIGHT = 1, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_ENDSCROLL = 8;

// Tool bar (command bar) messages and button information.
constexpr UINT TB_HIDEBUTTON = 0x0404, TB_ISBUTTONHIDDEN = 0x040C, TB_GETBUTTONINFO = 0x043F, TB_SETBUTTONINFO = 0x0440;
constexpr std::uint32_t TBIF_STATE = 0x0004;
constexpr std::uint8_t TBSTATE_PRESSED = 0x01, TBSTATE_CHECKED = 0x02, TBSTATE_ENABLED = 0x04, TBSTATE_HIDDEN = 0x08;

// The button-information record exchanged by TB_GETBUTTONINFO / TB_SETBUTTONINFO (32 bytes).
struct TBBUTTONINFO {
  std::uint32_t cbSize = 32;
  std::uint32_t dwMask = 0;
  std::int32_t idCommand = 0;
  std::int32_t iImage = 0;
  std::uint8_t fsState = 0;
  std::uint8_t fsStyle = 0;
  std::uint16_t cx = 0;
  std::uint32_t lParam = 0;
  std::uint32_t pszText = 0;
  std::int32_t cchText = 0;
};
static_assert(sizeof(TBBUTTONINFO) == 32);

// Shell menu bar: override the handling of a hardware key.
constexpr UINT SHCMBM_OVERRIDEKEY = 0x0593;

// Drop-down list messages.
constexpr UINT CB_ADDSTRING = 0x0143, CB_GETCOUNT = 0x0146, CB_GETCURSEL = 0x0147, CB_GETLBTEXT = 0x0148,
               CB_RESETCONTENT = 0x014B, CB_SETCURSEL = 0x014E;
constexpr LRESULT CB_ERR = -1;
constexpr UINT CBN_SELCHANGE = 1;

// Button notifications and messages.
constexpr UINT BN_CLICKED = 0, BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_CLICK = 0x00F5;
constexpr LRESULT BST_UNCHECKED = 0, BST_CHECKED = 1;
// Button styles (the low four bits of a button's style).
constexpr std::uint32_t BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2, BS_AUTOCHECKBOX = 0x3,
                        BS_RADIOBUTTON = 0x4, BS_GROUPBOX = 0x7, BS_AUTORADIOBUTTON = 0x9, BS_TYPEMASK = 0xF;
// Static styles: alignment and the icon kind.
constexpr std::uint32_t SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_ICON = 0x3, SS_TYPEMASK = 0x1F;
// Edit messages and typed characters.
constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, WM_CHAR = 0x0102, WM_MOUSEMOVE = 0x0200;
constexpr UINT VK_BACK = 0x08, VK_TAB = 0x09, VK_HOME = 0x24, VK_END = 0x23, VK_DELETE = 0x2E, VK_F1 = 0x70,
               VK_F2 = 0x71, VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77;

// Window styles.
constexpr std::uint32_t WS_POPUP = 0x80000000u, WS_CHILD = 0x40000000u, WS_VISIBLE = 0x10000000u,
                        WS_DISABLED = 0x08000000u, WS_CAPTION = 0x00C00000u, WS_BORDER = 0x00800000u,
                        WS_SYSMENU = 0x00080000u, WS_MINIMIZEBOX = 0x00020000u, WS_TABSTOP = 0x00010000u,
                        WS_GROUP = 0x00020000u;
// Class styles.
constexpr std::uint32_t CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008;

// ShowWindow commands.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5;

// SetWindowPos insert-after values and flags.
constexpr HWND HWND_TOP = 0;
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004;

// Dialog results and standard command ids.
constexpr int IDOK = 1, IDCANCEL = 2;

// Message box types.
constexpr UINT MB_OK = 0x0000, MB_ICONEXCLAMATION = 0x0030, MB_SETFOREGROUND = 0x00010000;

// System commands.
constexpr UINT SC_CLOSE = 0xF060;

// Virtual keys.
constexpr UINT VK_RETURN = 0x0D, VK_CONTROL = 0x11, VK_ESCAPE = 0x1B, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
               VK_DOWN = 0x28, VK_F3 = 0x72, VK_F4 = 0x73, VK_F10 = 0x79, VK_F24 = 0x87, VK_ACTION = 0x86,
               VK_APP1 = 0xC1, VK_APP6 = 0xC6;
// Hot-key modifiers.
constexpr UINT MOD_ALT = 0x0001, MOD_CONTROL = 0x0002, MOD_SHIFT = 0x0004, MOD_WIN = 0x0008, MOD_KEYUP = 0x1000;
// Key event flags.
constexpr std::uint32_t KEYEVENTF_KEYUP = 0x0002, KEYEVENTF_SILENT = 0x0004;

// System metrics.
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CYMENU = 15;

// Shell full-screen request flags.
constexpr std::uint32_t SHFS_SHOWTASKBAR = 0x0001, SHFS_HIDETASKBAR = 0x0002, SHFS_SHOWSIPBUTTON = 0x0004,
                        SHFS_HIDESIPBUTTON = 0x0008, SHFS_SHOWSTARTICON = 0x0010, SHFS_HIDESTARTICON = 0x0020;

// Menu flags.
constexpr UINT MF_BYCOMMAND = 0x0000, MF_BYPOSITION = 0x0400, MF_UNCHECKED = 0x0000, MF_CHECKED = 0x0008,
               MF_SEPARATOR = 0x0800, MF_POPUP = 0x0010, MF_STRING = 0x0000;
constexpr UINT TPM_LEFTALIGN = 0x0000, TPM_TOPALIGN = 0x0000, TPM_RIGHTALIGN = 0x0008, TPM_BOTTOMALIGN = 0x0020;

// Power management.
constexpr std::uint32_t POWER_NAME = 0x00000001, POWER_FORCE = 0x00001000, POWER_STATE_ON = 0x00010000;
constexpr int PM_D0 = 0;

// Display settings.
constexpr std::uint32_t DM_DISPLAYORIENTATION = 0x00800000u, DM_ORIENTATION = 0x00000001u;
constexpr std::uint32_t CDS_TEST = 0x00000002u;
constexpr std::int32_t DISP_CHANGE_SUCCESSFUL = 0, DISP_CHANGE_FAILED = -1;
constexpr std::uint32_t DMDO_0 = 0, DMDO_90 = 1, DMDO_180 = 2, DMDO_270 = 4;
constexpr std::int16_t DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2;
// Offsets in the 192-byte device-mode record.
constexpr std::size_t kDevModeSize = 192, kDevModeSizeOffset = 68, kDevModeFieldsOffset = 72,
                      kDevModeOrientationOffset = 76, kDevModeDisplayOrientationOffset = 188;
