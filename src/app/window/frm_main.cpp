// The main window's logic: start-up, the version list, and the window's commands.
#include "app/window/frm_main.h"

#include "app/commands/texts.h"
#include "app/window/window_texts.h"

namespace bk {

namespace {

// How many lines of what a restore would leave missing the "nothing to change" box shows.
constexpr size_t kShownMissingLines = 12;

} // namespace

// The list's entries, each read when the command reaches it: the tick boxes stay live while a
// command runs.
class TfrmMain::TickedSelection : public Selection {
public:
    explicit TickedSelection(const TfrmMain& form) : form_(form) {}
    int Count() const override { return form_.view_.VersionEntryCount(); }
    const TDelphiItem* Selected(int index) const override {
        if (!form_.view_.IsVersionEntryTicked(index)) {
            return nullptr;
        }
        return form_.FindDelphiItem(form_.view_.VersionEntryText(index));
    }

private:
    const TfrmMain& form_;
};

// The gauge follows the archives; a failed archive job shows its box at once.
class TfrmMain::WindowProgress : public CommandProgress {
public:
    explicit WindowProgress(MainView& view) : view_(view) {}
    void Percent(int percent) override { view_.SetGaugeProgress(percent); }
    void JobFailed(const std::string& text) override {
        view_.ShowMessage(text, Text(texts::kHintTitle), MessageIcon::Error, MessageButtons::Ok);
    }

private:
    MainView& view_;
};

TfrmMain::TfrmMain(MainView& view, Machine& machine, Commands& commands, BackupLock& lock)
    : view_(view), machine_(machine), commands_(commands), lock_(lock) {}

TfrmMain::~TfrmMain() {
    FormDestroy();
}

void TfrmMain::FormCreate() {
    if (!machine_.DebuggerPresent()) {
        while (machine_.WindowClassExists(kIdeWindowClass)) {
            MessageAnswer answer =
                view_.ShowMessage(Text(texts::kCloseDelphiFirst), Text(texts::kAskTitle),
                                  MessageIcon::Question, MessageButtons::RetryCancel);
            if (answer != MessageAnswer::Retry) {
                view_.Terminate();
                return;
            }
        }
    }
    DelphiList = std::make_unique<TDelphiList>();
    LoadVersionList();
}

void TfrmMain::FormDestroy() {
    DelphiList.reset();
}

void TfrmMain::LoadVersionList() {
    machine_.DetectDelphiVersions(DelphiList.get());
    for (int i = 0; i < DelphiList->Count(); ++i) {
        view_.AddVersionEntry(DelphiList->Items(i)->DelphiName());
    }
    if (view_.VersionEntryCount() == 0) {
        view_.SetCommandButtonsEnabled(false);
        view_.SetGroupCaption(Text(texts::kNoDelphiFound));
    }
}

bool TfrmMain::HasCheckedVersion() const {
    int count = view_.VersionEntryCount();
    for (int i = 0; i < count; ++i) {
        if (view_.IsVersionEntryTicked(i)) {
            return true;
        }
    }
    return false;
}

TDelphiItem* TfrmMain::FindDelphiItem(const std::string& name) const {
    return DelphiList ? DelphiList->FindByName(name) : nullptr;
}

template <class Click> void TfrmMain::WhileLocked(Click click) {
    // A Bokarin running a command from the command line writes the same backup. The window does
    // not wait for it: the user tries again.
    if (!lock_.Take(commands_.Folder(), 0)) {
        view_.ShowMessage(Text(texts::kAnotherBokarinBusy), Text(texts::kHintTitle),
                          MessageIcon::Information, MessageButtons::Ok);
        return;
    }
    // Held until the closing message is answered, and let go whatever ends the click.
    struct Release {
        BackupLock& lock;
        ~Release() { lock.Release(); }
    } release{lock_};
    click();
}

template <class Command, class Check> void TfrmMain::RunCommand(Command command, Check goAhead) {
    if (!HasCheckedVersion()) {
        view_.ShowMessage(Text(texts::kSelectAVersion), Text(texts::kHintTitle),
                          MessageIcon::Information, MessageButtons::Ok);
        return;
    }
    view_.SetCommandButtonsEnabled(false);
    TickedSelection ticked(*this);
    if (!goAhead(ticked)) {
        view_.SetCommandButtonsEnabled(true);
        return;
    }
    WindowProgress progress(view_);
    report_ = command(ticked, progress);
    view_.ShowMessage(report_.ClosingText(), Text(texts::kHintTitle), report_.ClosingIcon(),
                      MessageButtons::Ok);
    view_.SetCommandButtonsEnabled(true);
    // As an error leaving any window event is shown: with its own text, after the command's end.
    if (!report_.StoppedBy().empty()) {
        view_.ShowErrorText(report_.StoppedBy());
    }
}

void TfrmMain::BtnBackupClick() {
    WhileLocked([this] {
        RunCommand([this](const Selection& selection, CommandProgress& progress) {
            return commands_.Backup(selection, progress);
        });
    });
}

bool TfrmMain::ConfirmRestore(const Selection& selection) {
    const CommandReport preview = commands_.Preview(selection);
    if (preview.NothingDone()) {
        std::string failures;
        for (const std::string& failure : preview.Failures()) {
            failures += '\n';
            failures += failure;
        }
        const std::string text = Format(texts::kPreviewFailed, failures);
        view_.ShowMessage(text, Text(texts::kHintTitle), MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    if (preview.Lines().empty()) {
        // Packages registered without their file, GetIt packages not installed: no restore
        // changes that, but the user should know.
        // A box taller than the screen shows nothing: the first lines, the rest counted.
        const std::vector<std::string>& missing = preview.Information();
        std::string text = Text(texts::kNothingToRestore);
        if (!missing.empty()) {
            text += '\n';
        }
        for (const std::string& line :
             FirstLinesCounted(missing, kShownMissingLines, texts::kMoreLines)) {
            text += '\n';
            text += line;
        }
        view_.ShowMessage(text, Text(texts::kHintTitle),
                          preview.Information().empty() ? MessageIcon::Information
                                                        : MessageIcon::Warning,
                          MessageButtons::Ok);
        return false;
    }
    std::string text;
    for (const std::string& line : preview.Lines()) {
        if (!text.empty()) {
            text += '\n';
        }
        text += line;
    }
    return view_.ConfirmRestore(text);
}

void TfrmMain::BtnRevertClick() {
    WhileLocked([this] {
        RunCommand(
            [this](const Selection& selection, CommandProgress& progress) {
                return commands_.Restore(selection, progress);
            },
            [this](const Selection& selection) { return ConfirmRestore(selection); });
    });
}

void TfrmMain::UndoLastRestore() {
    WhileLocked([this] { AskThenUndo(); });
}

void TfrmMain::AskThenUndo() {
    // What changed since the last restore would be lost: the user decides first.
    if (HasCheckedVersion()) {
        const UndoPlan plan = commands_.PlanUndo(TickedSelection(*this));
        if (!plan.changedSince.empty() || !plan.laterWork.empty()) {
            std::string text;
            if (!plan.changedSince.empty()) {
                std::string names;
                for (const std::string& name : plan.changedSince) {
                    names.append("\n").append(ShownPath(name));
                }
                text = Format(texts::kUndoChangedSince, plan.made, names);
            }
            if (!plan.laterWork.empty()) {
                text += std::string(text.empty() ? "" : "\n\n") +
                        Format(texts::kUndoLaterWork, plan.made);
                for (const std::string& line : plan.laterWork) {
                    text.append("\n").append(line);
                }
            }
            text += std::string("\n\n") + Text(texts::kUndoAskToGoOn);
            if (view_.ShowMessage(text, Text(texts::kAskTitle), MessageIcon::Question,
                                  MessageButtons::YesNo) != MessageAnswer::Yes) {
                return;
            }
        }
    }
    RunCommand([this](const Selection& selection, CommandProgress& progress) {
        return commands_.Undo(selection, progress);
    });
}

} // namespace bk
