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
inline constexpr char kNothingToUndo[] = "没有可撤销的还原！";
inline constexpr char kUndoFailed[] = "撤销还原出错啦！";
inline constexpr char kAnotherBokarinBusy[] = "另一个Bokarin正在执行任务，请稍后再试。";
inline constexpr char kNoLogYet[] = "还没有日志！";

// The items the window adds to its system menu.
inline constexpr char kMenuUndo[] = "撤销上次还原";
inline constexpr char kMenuBackupFolder[] = "打开备份文件夹";
inline constexpr char kMenuLog[] = "查看日志";

// The Windows system folder whose package files are backed up once per command.
inline constexpr char kSystemFolder[] = "%systemroot%\\System32\\";

} // namespace bk::texts
