// The installer's main line: find solmek, find its defaults block, show the values on the
// entry form and write them back.
#include "install/installer.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/defaults_block.h"
#include "common/user_defaults.h"
#include "install/defaults_form.h"
#include "install/help_texts.h"
#include "install/installer_messages.h"
#include "install/program_file.h"
#include "install/user_file.h"
#include "platform/file_search.h"
#include "platform/terminal/install_screen.h"
#include "platform/text.h"

namespace solmek {
namespace {

namespace m = install_msg;

constexpr uint8_t kScreenAttribute = 0x1E;
constexpr uint8_t kStatusAttribute = 0x70;
constexpr uint8_t kHelpAttribute = 0x1F;
constexpr int kStatusRow = 24;
constexpr int kStatusColumn = 2;
constexpr size_t kStatusWidth = 78;
constexpr int kHelpLeft = 6;
constexpr int kHelpRight = 75;

// The absolute form of a file name as it was found (current directory, own directory or a
// PATH entry, which may be relative); links and ".." are left as they are.
std::string FullPath(const std::string& found) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(found, error);
  return error ? found : full.string();
}

// The program file to patch: the one in the current directory, else the search (own
// directory, PATH). A solmek here is the one meant whatever it is, so that one that is no
// regular file (a directory, a FIFO, a link to nothing) fails when it is opened, naming it,
// instead of another program file further along being patched.
std::optional<std::string> FindProgramFile() {
  const std::string here(m::kTargetName);
  struct stat st {};
  if (lstat(here.c_str(), &st) == 0) return here;
  const char* pathList = std::getenv("PATH");
  return FindFile(m::kTargetName, OwnDirectory(), pathList == nullptr ? "" : pathList);
}

void WriteLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
}

class Installer {
 public:
  // `user`: the form edits the user's own file over the program's defaults, and the program
  // file is only read.
  explicit Installer(bool user) : user_(user) {}

  int Run() {
    block_ = ShippedDefaults();
    DefaultsBlock block(block_.data());
    id_ = block.IdString();
    std::string reason;
    screen_ = OpenInstallScreen(m::kCancelled, reason);
    if (!screen_) return Error({std::string(m::kNoTerminal) + " (" + reason + ")"});

    screen_->Fill(kScreenAttribute);
    // The ID string ends in a blank.
    std::string title = std::string(m::kTitle) + id_;
    title += user_ ? m::kUserTitle : std::string_view(" ");
    screen_->DrawFrame(1, 1, 80, 25, kScreenAttribute, title);

    ShowStatus(std::string(m::kOpening) + std::string(m::kTargetName) + std::string(m::kFindingId));
    std::optional<std::string> path = FindProgramFile();
    if (!path) return Error({std::string(m::kTargetName) + std::string(m::kNotFound)});

    ProgramFile file;
    FileStatus status = file.Open(*path, user_);
    if (!status.Ok()) {
      return Error({std::string(user_ ? m::kCannotOpenToRead : m::kCannotOpen) + *path + ": " +
                    status.reason});
    }
    std::optional<uint64_t> at =
        FindIdString(file, std::span(block_.data(), kIdStringBytes), status);
    if (!at) {
      if (!status.Ok()) {
        return Error({std::string(m::kCannotSearch) + *path + ": " + status.reason});
      }
      return Error({std::string(m::kVersionMismatch) + id_});
    }
    const uint64_t position = *at + kIdStringBytes;

    ShowStatus(m::kLoading);
    status = ReadBlock(file, position, Installable());
    if (!status.Ok()) {
      return Error({std::string(m::kCannotLoad) + *path + ": " + status.reason,
                    std::string(m::kNothingWritten)});
    }
    if (user_) return RunForUser();
    const DefaultsBytes loaded = block_;

    ShowStatus(Center(m::kFormKeys, kStatusWidth));
    if (!EditDefaults(loaded)) {
      screen_->Close();
      WriteLines({std::string(m::kCancelled)});
      return 0;
    }

    ShowStatus(m::kStoring);
    // From here the run reports what the store did: a signal neither cuts the block short
    // nor takes back the message of a block written, and is dropped when the run ends.
    HoldEndSignalsUntilExit();
    status = WriteBlock(file, position, Installable());
    if (!status.Ok()) {
      std::vector<std::string> lines{std::string(m::kCannotStore) + *path + ": " + status.reason};
      if (status.code == FileStatus::kWrittenShort) lines.emplace_back(m::kMayBeDamaged);
      return Error(lines);
    }
    screen_->Close();
    WriteLines(
        {"", std::string(m::kSuccess) + id_, std::string(m::kChangedFile) + FullPath(*path), ""});
    return 0;
  }

 private:
  // The form over the program's defaults and the user's file; F10 writes the user's file.
  int RunForUser() {
    const std::string path = UserDefaultsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (path.empty()) return Error({std::string(m::kNoUserFile)});
    // A link there that is not written through is refused before the form is filled in.
    if (UserFileTarget target = ResolveUserFile(path); !target.error.empty()) {
      return Error(
          {std::string(m::kCannotWriteUser) + path, target.error, std::string(m::kNothingWritten)});
    }
    const DefaultsBytes program = block_;
    const UserDefaults old = ReadUserDefaults(path, DefaultsBlock(block_.data()));
    // A file that is there but cannot be read is not written over: its lines would be lost.
    if (old.unreadable) {
      return Error({std::string(m::kCannotReadUser) + path, old.warnings.front(),
                    std::string(m::kNothingWritten)});
    }
    const DefaultsBytes loaded = block_;

    ShowStatus(Center(m::kFormKeys, kStatusWidth));
    if (!EditDefaults(loaded)) {
      screen_->Close();
      WriteLines({std::string(m::kCancelled)});
      return 0;
    }
    // The file keeps the fields it named and gets every field that now differs from the
    // program's; the others follow the program file.
    std::set<UserField> fields = old.named;
    for (UserField f : AllUserFields()) {
      if (f == UserField::kEntries) continue;
      if (UserFieldValue(DefaultsView(block_.data()), f) !=
          UserFieldValue(DefaultsView(program.data()), f)) {
        fields.insert(f);
      }
    }
    ShowStatus(m::kStoring);
    // An end signal while the new text is written removes it and cancels, the old file kept;
    // from the rename on, the run reports what the store did and the signal is dropped at
    // its end.
    const UserFileTarget target = ResolveUserFile(path);
    const std::string error =
        WriteUserFile(path, FormatUserDefaults(DefaultsView(block_.data()), fields, old.entries),
                      [] { HoldEndSignalsUntilExit(); });
    if (!error.empty()) {
      return Error(
          {std::string(m::kCannotWriteUser) + path, error, std::string(m::kNothingWritten)});
    }
    screen_->Close();
    std::vector<std::string> lines{"", std::string(m::kUserSuccess) + id_,
                                   std::string(m::kUserFile) + path};
    if (target.throughLink) lines.push_back(std::string(m::kUserLinkTarget) + target.file);
    if (!old.warnings.empty()) {
      lines.emplace_back(m::kLinesNotTaken);
      lines.insert(lines.end(), old.warnings.begin(), old.warnings.end());
    }
    lines.emplace_back();
    WriteLines(lines);
    return 0;
  }

  std::span<uint8_t> Installable() {
    return std::span(block_.data() + kInstallableOffset, kInstallableBytes);
  }

  // The form until F10 (true) or a cancel (false); F2 puts back the values loaded from the
  // file and goes on editing in the same field.
  bool EditDefaults(const DefaultsBytes& loaded) {
    std::vector<EntryField> fields = DefaultsFields(DefaultsBlock(block_.data()), *screen_);
    size_t current = 0;
    FormOptions options;
    options.promptAttribute = kPromptAttribute;
    options.fieldAttribute = kFieldAttribute;
    options.exitCommands = {{kKeyF10, true}, {kKeyF2, false}};
    options.help = [this](int topic) { Help(topic); };
    options.showMessage = [this](std::string_view text) { ShowMessage(text); };
    options.clearMessage = [this] { DrawStatus(); };
    options.outOfRange = m::kOutOfRange;
    options.badNumber = m::kBadNumber;
    for (;;) {
      FormResult result = EditForm(*screen_, fields, options, current);
      current = result.field;
      if (result.cancelled) return false;
      if (result.key == kKeyF10) return true;
      block_ = loaded;
    }
  }

  void Help(int topic) {
    const HelpTopic* t = FindHelpTopic(topic);
    if (t == nullptr) {
      screen_->Beep();
      return;
    }
    ShowStatus(Center(m::kHelpKeys, kStatusWidth));
    // Over the form's upper half while the last line is edited, else over its lower half.
    int top = topic == kTaskFileHelpTopic ? 8 : 16;
    std::vector<std::string> lines(t->lines.begin(), t->lines.end());
    if (!screen_->ShowWindow(kHelpLeft, top, kHelpRight, top + 7, kHelpAttribute, t->title,
                             lines)) {
      screen_->Beep();
    }
    ShowStatus(Center(m::kFormKeysAfterHelp, kStatusWidth));
  }

  void ShowStatus(std::string_view text) {
    status_ = std::string(text);
    DrawStatus();
  }

  void DrawStatus() {
    screen_->WriteAt(kStatusColumn, kStatusRow, FitTo(status_, kStatusWidth), kStatusAttribute);
  }

  // An editor message takes the status line until the next key.
  void ShowMessage(std::string_view text) {
    screen_->WriteAt(kStatusColumn, kStatusRow, FitTo(text, kStatusWidth), kStatusAttribute);
  }

  // The error screen: the terminal given back, an empty line, "Error!" and the reason. The
  // exit code: 1 with --user, where nothing was stored; the program file's run has always
  // ended with 0.
  int Error(const std::vector<std::string>& text) {
    if (screen_) screen_->Close();
    std::vector<std::string> lines{"", std::string(m::kErrorTitle)};
    lines.insert(lines.end(), text.begin(), text.end());
    WriteLines(lines);
    return user_ ? 1 : 0;
  }

  bool user_ = false;
  DefaultsBytes block_{};
  std::string id_;
  std::string status_;
  std::unique_ptr<InstallScreen> screen_;
};

}  // namespace

int RunInstaller(int argc, char** argv) {
  bool user = false;
  for (int i = 1; i < argc; ++i) user = user || std::string_view(argv[i]) == "--user";
  return Installer(user).Run();
}

}  // namespace solmek
