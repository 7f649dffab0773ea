#pragma once
// Modal results of dialogs: what a modal dialog's run answers, and what a
// handler sets to end it.
namespace zn {

using TModalResult = int;

inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;

} // namespace zn
