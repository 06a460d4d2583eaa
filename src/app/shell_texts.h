// The shell's own texts, as UTF-8 literals; the window turns them into UTF-16 once, when shown.
#pragma once

namespace bk::texts {

inline constexpr char kAskTitle[] = "询问";
inline constexpr char kHintTitle[] = "提示";
inline constexpr char kCloseDelphiFirst[] = "请关闭Delphi程序后再操作！";
inline constexpr char kSelectAVersion[] = "请选择一个Delphi版本！";
inline constexpr char kTaskDone[] = "执行任务完成！";
inline constexpr char kBackupFailed[] = "备份Bpl出错啦！";
inline constexpr char kRestoreFailed[] = "还原Bpl出错啦！";
inline constexpr char kNoDelphiFound[] = "未检测到本机安装Delphi";

// The Windows system folder whose package files are backed up once per command.
inline constexpr char kSystemFolder[] = "%systemroot%\\System32\\";

} // namespace bk::texts
