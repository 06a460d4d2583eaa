// The program's own texts, as UTF-8 literals; the window turns them into UTF-16 once, when shown.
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
inline constexpr char kAnotherBokarinBusy[] = "另一个Bokarin正在执行任务，请稍后再试。";
inline constexpr char kNoLogYet[] = "还没有日志！";

// The items the window adds to its system menu.
inline constexpr char kMenuUndo[] = "撤销上次还原";
inline constexpr char kMenuBackupFolder[] = "打开备份文件夹";
inline constexpr char kMenuLog[] = "查看日志";

// The closing message of a command that did not do all of its work, and its parts.
inline constexpr char kTaskIncomplete[] = "执行任务未全部完成！";
inline constexpr char kFailedStepsHeading[] = "以下步骤失败：";
inline constexpr char kSkippedFilesHeading[] = "以下文件被跳过：";
inline constexpr char kMoreSkippedBefore[] = "…另有";
inline constexpr char kMoreSkippedAfter[] = "个文件";
inline constexpr char kCauseUnreadable[] = "（无法读取：被其他程序占用或没有权限）";
inline constexpr char kCauseNotReplaced[] = "（无法替换：只读、正在使用或没有权限）";
inline constexpr char kCauseEncrypted[] = "（已加密）";
inline constexpr char kCauseDamaged[] = "（数据损坏，校验失败）";
inline constexpr char kCauseForeignName[] = "（不是该文件夹的包文件名，未写入）";

// The failed steps and notices; the path, key or name follows or is set in quotes.
inline constexpr char kBackupJobFailed[] = "备份出错：";
inline constexpr char kBackupNotVerified[] = "备份文件校验未通过，可能已损坏：";
inline constexpr char kRestoreJobFailed[] = "还原出错：";
inline constexpr char kBackupNotStarted[] = "：无法准备备份，原有备份保持不变：";
inline constexpr char kBackupLeftAsItWas[] = "：备份未完成，原有备份文件保持不变";
inline constexpr char kCannotWriteBackupFile[] = "：无法写入备份文件，原有备份保持不变：";
inline constexpr char kBackupNotReplacedBefore[] = "：无法替换备份文件“";
inline constexpr char kBackupNotReplacedAfter[] =
    "”（可能被其他程序占用或为只读），原有备份文件保持不变";
inline constexpr char kImportFailed[] = "注册表导入失败：";
inline constexpr char kExportFailed[] = "无法读取注册表项，该版本未备份，原有备份保持不变：";
inline constexpr char kBadVersionBefore[] = "的版本号“";
inline constexpr char kBadVersionAfter[] = "”不能用作文件夹名，已跳过该版本";
inline constexpr char kNoPackageFolderBefore[] = "的包文件夹不是完整路径（“";
inline constexpr char kNoPackageFolderAfter[] = "”），未处理其包文件";
inline constexpr char kRiskyFolderDriveRoot[] = "的包文件夹是驱动器根目录（“";
inline constexpr char kRiskyFolderShare[] = "的包文件夹是网络共享（“";
inline constexpr char kRiskyFolderWindows[] = "的包文件夹在Windows文件夹内（“";
// A package folder setting with a $(NAME) nothing gives a value: a folder of that literal name
// is never made.
inline constexpr char kUnexpandedFolderBefore[] = "的包文件夹设置含有无法展开的名称（“";
inline constexpr char kUnexpandedFolderAfter[] = "”），未处理该平台的包文件";
inline constexpr char kRiskyFolderAfter[] = "”），为安全起见未处理其包文件";
// A registry file of the backup (or of an undo set) that names a key besides its own: anyone
// may write the backup folder, so none of it is imported. The reason follows.
inline constexpr char kForeignKeyBefore[] = "：注册表文件“";
inline constexpr char kForeignKeyAfter[] = "”含有不属于它的注册表项，未导入：";
inline constexpr char kForeignKeyLog[] = "失败：含有不属于它的注册表项，未导入：";
inline constexpr char kUnknownRoot[] = "的安装目录未知（注册表中没有有效的App值），未还原其包列表";
inline constexpr char kDamagedKeptBefore[] = "原备份文件已损坏，已改名保存为“";
inline constexpr char kDamagedKeptAfter[] = "”，并重新生成了备份文件";
inline constexpr char kNothingToUndo[] = "：没有可撤销的还原";
inline constexpr char kUndoFailed[] = "：撤销还原出错：";
// An undo set whose record names a folder that is not this installation's to write (edited to
// the Windows folder, say): nothing of the set is put back.
inline constexpr char kUndoFolderRefusedBefore[] = "：撤销信息记录的包文件夹（“";
inline constexpr char kUndoFolderRefusedAfter[] = "”）不是该安装可写入的包文件夹，为安全起见未撤销";
// A restore's rewrite of a folder the backup's paths lie below into this machine's (the
// preview, /diff and the log); the old folder, " → " and the new one follow.
inline constexpr char kUserFolderRewrite[] = "用户文件夹 "; // en: "User folder "
// The package files of a platform going into the folder the restored library settings name,
// not the one set now; the label of the files comes first, the folder now, " → " and the
// restored one follow.
inline constexpr char kRestoredPackageFolder[] = " 包文件夹 "; // en: " package folder "
inline constexpr char kUndoRecordNotSaved[] = "无法记录本次还原，撤销可能无法使用：";
inline constexpr char kUndoSetKeptBefore[] = "：上次还原（";
inline constexpr char kUndoSetKeptAfter[] =
    "）未全部完成，已保留那次还原之前的撤销信息；撤销将回到那次还原之前的状态";
inline constexpr char kUndoneRestoreBefore[] = "已撤销 ";
inline constexpr char kUndoneRestoreAfter[] = " 的还原";
inline constexpr char kUndoChangedSinceBefore[] = "以下Delphi版本在上次还原（";
inline constexpr char kUndoChangedSinceAfter[] = "）之后又被备份或还原过，撤销会丢弃此后的更改：";
inline constexpr char kUndoAskToGoOn[] = "仍要撤销吗？";
// en: "Since the last restore (", then the time, then this: the files and keys named below it.
inline constexpr char kUndoLaterWorkBefore[] = "以下文件和注册表项在上次还原（";
// en: ") were changed again; undoing would overwrite those changes:"
inline constexpr char kUndoLaterWorkAfter[] = "）之后又被更改过，撤销会覆盖这些更改：";
inline constexpr char kUndoNeedsForce[] = "如仍要撤销，请加上 /force";
inline constexpr char kCommandStopped[] = "执行中出现错误，任务已中止，其余步骤未执行";
inline constexpr char kNoRightsSkipped[] =
    "：没有写入权限，已跳过（以管理员身份运行 Bokarin.exe 才能写入系统文件夹）";
// After a restore: what its lists register that this machine lacks. The restore still imports
// them (the user may install the vendor's files, or GetIt's, later).
inline constexpr char kMissingPackages[] =
    "：以下已注册的包在本机上没有文件，Delphi启动时将无法加载：";
inline constexpr char kMissingGetIt[] = "：以下GetIt包在备份时已安装，本机上未安装（Bokarin不会安装"
                                        "，请在Delphi的bin文件夹中运行下面的命令）：";
// After a restore: the runtime packages its lists' packages import that Windows will not find
// where the IDE loads them; each line names one and the packages that need it.
inline constexpr char kMissingRuntimePackages[] =
    "：以下运行时包在本机上找不到，需要它们的已注册包在Delphi启动时将无法加载：";
// Marks a line of the 64-bit IDE's packages.
inline constexpr char kSixtyFourBitIde[] = "64位IDE：";
// /list: how many runtime packages are missing (after the registered packages without a file).
inline constexpr char kMissingRuntimeCount[] = "  缺少的运行时包：";
// The log's lines: a runtime package a registered package needs and that is not found, and a
// package whose imports could not be read (the reader's reason follows).
inline constexpr char kRuntimePackageNotFoundBefore[] = "注意：需要运行时包 ";
inline constexpr char kRuntimePackageNotFoundAfter[] = "，但Delphi加载此包时找不到它";
inline constexpr char kUnreadablePackageLogged[] =
    "注意：无法读取此包的导入表，未检查它需要的运行时包：";
inline constexpr char kNoBackupToRestore[] = "：没有备份，不能还原";
inline constexpr char kMoreMissingBefore[] = "…另有";
inline constexpr char kMoreMissingAfter[] = "个（日志中列出了全部）";

} // namespace bk::texts
