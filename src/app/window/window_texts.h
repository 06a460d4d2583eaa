// The window's own texts around a restore, as UTF-8 literals in the style of the commands' texts.
#pragma once

namespace bk::texts {

// The preview a restore shows before it changes anything.
inline constexpr char kPreviewTitle[] = "还原预览";
inline constexpr char kPreviewHeading[] = "还原将作以下更改。确定要还原吗？";
inline constexpr char kPreviewConfirm[] = "还原";
inline constexpr char kPreviewCancel[] = "取消";
inline constexpr char kNothingToRestore[] = "还原不会更改任何内容。";
inline constexpr char kMoreLinesBefore[] = "…另有";
inline constexpr char kMoreLinesAfter[] = "行（Bokarin.com /diff 列出全部）";
inline constexpr char kPreviewFailed[] = "无法比较备份与当前设置，未还原任何内容：";

} // namespace bk::texts
