// The per-user defaults file.
#include "common/user_defaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/character_codes.h"
#include "common/defaults_fields.h"
#include "common/option_rules.h"
#include "platform/file_descriptor.h"
#include "platform/picture.h"
#include "platform/url_user_part.h"

namespace solmek {
namespace {

// Turns lines of "name = value" into changes of the defaults block, and the block back into such
// lines. ReadUserDefaults checks and loads the file, then hands the whole text to
// ApplyUserDefaults, which finds each line's table row with FindField and lets SetField convert
// and store the value. A refused line leaves the block as it was and is counted in the result,
// which also carries Entries because the block has no place for it. UserFieldValue and
// FormatUserDefaults go the other way. Both directions switch on the kind in kDefaultsFields, so a
// new kind needs a case in SetField and in UserFieldValue.
std::string Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// Works on ASCII letters alone and ignores the locale, so the bytes of a UTF-8 character pass
// through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A name or word as it is compared: lower case, without blanks, a final ":" dropped (the
// form's "Page Length:").
std::string Key(std::string_view s) {
  std::string k;
  for (char c : s) {
    if (c != ' ' && c != '\t') k += Lower(c);
  }
  if (!k.empty() && k.back() == ':') k.pop_back();
  return k;
}

// Both sides are reduced by Key, so "page length:", "PageLength" and "Page Length" all find the
// same row. The pointer goes into the constant table and stays valid for the whole run; it is null
// for an unknown name.
const DefaultsField* FindField(std::string_view name) {
  const std::string key = Key(name);
  for (const DefaultsField& f : kDefaultsFields) {
    if (Key(f.name) == key) return &f;
  }
  return nullptr;
}

// A decimal number of at most 9 digits; none for anything else.
std::optional<long> Decimal(std::string_view s) {
  // Nine digits give at most 999999999, which fits even a 32-bit long, so the sum below cannot
  // overflow. A sign is not a digit, so "-5" gives none.
  if (s.empty() || s.size() > 9) return std::nullopt;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// A word of `names` (compared as keys), or its number.
std::optional<int> Choice(std::string_view value, const std::string_view* names, size_t count) {
  // The result is the word's place in `names`, which is also the number stored in the block: "lt
  // gray" becomes "ltgray" and gives 7 in kColourNames. The order of those tables is therefore
  // part of the stored format.
  const std::string key = Key(value);
  for (size_t i = 0; i < count; ++i) {
    if (Key(names[i]) == key) return static_cast<int>(i);
  }
  return std::nullopt;
}

// "hh:mm" with an optional "a", "p", "am" or "pm": seconds of the day; none when it is no
// time.
std::optional<int32_t> StartTime(std::string_view value) {
  // Key has already removed blanks and capitals, so "8:30 AM" arrives as "8:30am". The suffix is
  // cut off first, leaving "8:30", and the result is 8 * 3600 + 30 * 60 = 30600.
  std::string v = Key(value);
  int half = -1;  // -1: 24-hour, 0: am, 1: pm
  // The two-letter endings are tested before the single letters; both end in "m", which the
  // single-letter test would not recognise.
  if (v.size() >= 2 && v.compare(v.size() - 2, 2, "am") == 0) {
    half = 0;
    v.resize(v.size() - 2);
  } else if (v.size() >= 2 && v.compare(v.size() - 2, 2, "pm") == 0) {
    half = 1;
    v.resize(v.size() - 2);
  } else if (!v.empty() && (v.back() == 'a' || v.back() == 'p')) {
    half = v.back() == 'p' ? 1 : 0;
    v.pop_back();
  }
  size_t colon = v.find(':');
  // One or two characters must stand before the colon and exactly two after it: "8:30" has size 4
  // and its colon at 1, so the difference is 3. "8:5" and ":30" are no times.
  if (colon == std::string::npos || colon == 0 || colon > 2 || v.size() - colon != 3) {
    return std::nullopt;
  }
  auto h = Decimal(std::string_view(v).substr(0, colon));
  auto m = Decimal(std::string_view(v).substr(colon + 1));
  if (!h || !m || *m > 59) return std::nullopt;
  long hour = *h;
  if (half >= 0) {
    if (hour < 1 || hour > 12) return std::nullopt;
    // The remainder turns hour 12 into 0 before the half day is added, so 12:00 am is 0 seconds
    // and 12:00 pm is 43200.
    hour = hour % 12 + (half == 1 ? 12 : 0);
  } else if (hour > 23) {
    return std::nullopt;
  }
  return static_cast<int32_t>(hour * 3600 + *m * 60);
}

// A printer string as written: bytes outside printable ASCII, and "#", as "#nnn".
std::string ShowCodes(std::string_view s) {
  std::string out;
  for (char ch : s) {
    // Where char is signed, bytes above 127 would be negative; the cast makes the range test and
    // the printed code use 128 to 255.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c > 126 || c == '#') {
      out += '#';
      out += std::to_string(c);
    } else {
      out += ch;
    }
  }
  return out;
}

// The most of a line's text a warning quotes: enough to find the line, never a screenful.
constexpr size_t kQuotedBytes = 60;

// The text in quotes, any URL in it without its user part; a longer one cut after
// kQuotedBytes (not inside a UTF-8 character) and "..." put after it. The user part goes
// first: a cut could leave a password without the "@" that marks it.
std::string Quoted(std::string_view text) {
  const std::string shown = ShownLocation(text);
  const std::string_view s = shown;
  std::string q = "\"";
  if (s.size() <= kQuotedBytes) {
    q += s;
  } else {
    // s[cut] is the first byte left out. While it is a UTF-8 continuation byte (binary 10xxxxxx)
    // the cut would split a character, so it moves back: for a three-byte character at 59 to 61 it
    // goes from 60 to 59, and the whole character is dropped.
    size_t cut = kQuotedBytes;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    q += s.substr(0, cut);
    q += "...";
  }
  q += '"';
  return q;
}

// Sets the field from `value`; the reason when the value is not taken.
std::optional<std::string> SetField(const DefaultsField& f, const std::string& value,
                                    DefaultsBlock& block, std::optional<int>& entries) {
  // Two kinds of refusal: `bad` for text that cannot be read as the field's kind, `outOfRange` for
  // a readable value beyond the limits. In the cases below the block is written after the checks
  // have passed, so a refused value leaves the earlier one in place.
  auto bad = [&f, &value] {
    std::string r = "bad value ";
    r += Quoted(value);
    r += " for ";
    r += f.name;
    return r;
  };
  auto outOfRange = [&f, &value](long low, long high) {
    std::string r(f.name);
    r += " ";
    r += Quoted(value);
    r += " out of range (";
    r += std::to_string(low);
    r += "-";
    r += std::to_string(high);
    r += ")";
    return r;
  };
  switch (f.kind) {
    case DefaultsValue::kFileName:
      if (value.size() > kFileNameCapacity) {
        std::string r(f.name);
        r += " longer than ";
        r += std::to_string(kFileNameCapacity);
        r += " bytes";
        return r;
      }
      block.SetString(f.offset, kFileNameCapacity, value);
      return std::nullopt;
    case DefaultsValue::kPrinter: {
      // The codes are expanded before the length is tested, because the limit applies to the
      // stored bytes and not to the text as typed.
      std::string bytes = ExpandCharacterCodes(value);
      if (bytes.size() > kPrinterStringCapacity) {
        std::string r(f.name);
        r += " longer than ";
        r += std::to_string(kPrinterStringCapacity);
        r += " bytes";
        return r;
      }
      block.SetString(f.offset, kPrinterStringCapacity, bytes);
      return std::nullopt;
    }
    case DefaultsValue::kReport: {
      auto k = Choice(value, kReportKindNames, std::size(kReportKindNames));
      if (!k) return bad();
      block.SetByte(f.offset, static_cast<uint8_t>(*k));
      return std::nullopt;
    }
    case DefaultsValue::kCount: {
      // Commas and underscores are dropped as digit grouping, so "10,000" and "10_000" both read
      // as 10000. A value made only of them leaves no digits and is refused by Decimal.
      std::string digits;
      for (char c : value) {
        if (c != ',' && c != '_') digits += c;
      }
      auto n = Decimal(digits);
      if (!n) return bad();
      if (*n < f.minimum || *n > f.maximum) return outOfRange(f.minimum, f.maximum);
      // Entries has no place in the block and its table offset of 0 is a filler, so it must leave
      // through `entries`; writing it by offset would overwrite the block's start.
      if (f.field == UserField::kEntries) {
        entries = static_cast<int>(*n);
      } else {
        // The range check above makes the narrowing harmless: the largest maximum among the fields
        // that come here is 999.
        block.SetU16(f.offset, static_cast<uint16_t>(*n));
      }
      return std::nullopt;
    }
    case DefaultsValue::kColour: {
      auto c = Choice(value, kColourNames, std::size(kColourNames));
      if (!c) {
        // A number is tried only when no colour name matched. Numbers above 15 are no colour and
        // give "bad value", while 8 to 15 for a background is a colour but fails the test against
        // `top`: "Yellow" is 14, beyond 7, and is reported as out of range (0-7).
        if (auto n = Decimal(value); n && *n <= 15) c = static_cast<int>(*n);
      }
      if (!c) return bad();
      if (*c > f.top) return outOfRange(0, f.top);
      block.SetByte(f.offset, static_cast<uint8_t>(*c));
      return std::nullopt;
    }
    case DefaultsValue::kTimeFormat: {
      const std::string k = Key(value);
      // These two words are the keys of kTimeFormatNames ("Am/Pm" and "24 Hr"). If that table's
      // words change, these must follow, or values written by FormatUserDefaults would not be read
      // back.
      if (k == "am/pm") {
        block.SetByte(f.offset, 1);
      } else if (k == "24hr") {
        block.SetByte(f.offset, 0);
      } else {
        return bad();
      }
      return std::nullopt;
    }
    case DefaultsValue::kStart: {
      auto t = StartTime(value);
      if (!t) return bad();
      // Five times pass: 7:00, 7:30, 8:00, 8:30 and 9:00. 8:15 is 29700 seconds, which leaves 900
      // when divided by 1800, and is refused; 8:00 pm is 72000, past the latest start.
      if (*t < rules::kFormEarliestStart || *t > rules::kFormLatestStart ||
          *t % rules::kFormStartStep != 0) {
        std::string r(f.name);
        r += " ";
        r += Quoted(value);
        r += " out of range (07:00 to 09:00 in half hours)";
        return r;
      }
      block.SetI32(f.offset, *t);
      return std::nullopt;
    }
    case DefaultsValue::kOnOff: {
      const std::string k = Key(value);
      // Only the words count here; unlike a colour, an on/off field does not take its number.
      if (k == "on") {
        block.SetByte(f.offset, 1);
      } else if (k == "off") {
        block.SetByte(f.offset, 0);
      } else {
        return bad();
      }
      return std::nullopt;
    }
  }
  return bad();
}

// A reason quotes the line or its value, which may hold a URL with a login: shown without it.
std::string Warning(const std::string& fileName, size_t line, const std::string& reason) {
  std::string w = "  *** Warning: - ";
  w += fileName;
  w += ":";
  w += std::to_string(line);
  w += ": ";
  w += ShownLocation(reason);
  return w;
}

}  // namespace

// The order is that of the table, which is the form's cursor order with Entries last.
std::vector<UserField> AllUserFields() {
  std::vector<UserField> all;
  for (const DefaultsField& f : kDefaultsFields) all.push_back(f.field);
  return all;
}

std::string_view UserFieldName(UserField field) { return DefaultsFieldOf(field).name; }

// A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and $HOME is used instead:
// "/home/u" gives "/home/u/.config/solmek/defaults". With neither usable the path is empty, which
// ReadUserDefaults takes as having no file.
std::string UserDefaultsPath(const char* xdgConfigHome, const char* home) {
  std::string base;
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    base = xdgConfigHome;
  } else if (home != nullptr && home[0] != '\0') {
    base = home;
    if (base.back() != '/') base += '/';
    base += ".config";
  } else {
    return "";
  }
  if (base.back() != '/') base += '/';
  base += "solmek/defaults";
  return base;
}

UserDefaults ApplyUserDefaults(std::string_view text, const std::string& fileName,
                               DefaultsBlock block) {
  // `named` gathers the fields that were really set, and so decides which later lines are
  // duplicates.
  UserDefaults result;
  result.path = fileName;
  result.found = true;
  // A bad line is counted; only the first ones are shown.
  auto badLine = [&result, &fileName](size_t line, const std::string& reason) {
    // The count goes up for every bad line, shown or not, because the closing warning below is
    // worked out from it.
    if (++result.badLines <= kShownBadLines) {
      result.warnings.push_back(Warning(fileName, line, reason));
    }
  };
  size_t lineNumber = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(at, end - at);
    // Steps past the line end. For a last line without one this is text.size() + 1, which ends the
    // loop; a text that ends in a line end yields no extra empty line.
    at = end + 1;
    ++lineNumber;
    // Removes the CR of a file with CR LF line ends, which Trim would leave on the value.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string line = Trim(raw);
    // "#" starts a comment only as the first character after blanks. Further on it belongs to the
    // value, as printer strings need it for their codes.
    if (line.empty() || line[0] == '#') continue;
    // The first "=" divides the line, so a value may itself contain more of them.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      badLine(lineNumber, "no \"=\" in " + Quoted(line));
      continue;
    }
    const std::string name = Trim(std::string_view(line).substr(0, eq));
    const std::string value = Trim(std::string_view(line).substr(eq + 1));
    const DefaultsField* f = FindField(name);
    if (f == nullptr) {
      badLine(lineNumber, "unknown name " + Quoted(name));
      continue;
    }
    // The first accepted line for a field wins. This test comes before SetField so that a second
    // line cannot change the block.
    if (result.named.count(f->field) != 0) {
      std::string reason(f->name);
      reason += " given twice; this line is not taken";
      badLine(lineNumber, reason);
      continue;
    }
    if (auto reason = SetField(*f, value, block, result.entries)) {
      badLine(lineNumber, *reason);
      continue;
    }
    // Entered only after success, so a field whose first line was refused can still be set by a
    // later one.
    result.named.insert(f->field);
  }
  if (result.badLines > kShownBadLines) {
    const size_t more = result.badLines - kShownBadLines;
    std::string w = "  *** Warning: - ";
    w += fileName;
    w += ": and ";
    w += std::to_string(more);
    w += more == 1 ? " more line not taken" : " more lines not taken";
    result.warnings.push_back(std::move(w));
  }
  return result;
}

// There are three outcomes: no file (`found` stays false, no warning), a file that cannot be used
// (`found` and `unreadable`, one warning), or the result of ApplyUserDefaults. The block is not
// touched before the whole text is in memory, so a failed read cannot leave it half changed.
UserDefaults ReadUserDefaults(const std::string& path, DefaultsBlock block) {
  UserDefaults none;
  none.path = path;
  if (path.empty()) return none;
  auto cannotRead = [&none, &path](const std::string& reason) {
    none.found = true;
    none.unreadable = true;
    std::string w = "  *** Warning: - ";
    w += path;
    w += ": ";
    w += reason;
    none.warnings.push_back(std::move(w));
    return none;
  };
  const std::string tooLarge =
      "larger than " + std::to_string(kMaxUserFileBytes) + " bytes, no file of defaults; not read";
  // Looked at before it is opened, so that a FIFO or a device is never opened at all.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    // errno is kept at once, before a later call could change it. A missing file, or a path that
    // runs through something that is not a directory, is the ordinary case of a user without
    // defaults and gives no warning.
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return none;
    return cannotRead(std::strerror(error));
  }
  if (!S_ISREG(st.st_mode)) return cannotRead("not a regular file");
  if (st.st_size > static_cast<off_t>(kMaxUserFileBytes)) return cannotRead(tooLarge);
  // Opened without waiting, in case it was swapped for a FIFO meanwhile, and checked again.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return cannotRead(std::strerror(errno));
  const FileDescriptor closer(fd);
  // From here the open descriptor is examined rather than the name, so the answer concerns the
  // very file that is read.
  if (fstat(fd, &st) != 0) return cannotRead(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return cannotRead("not a regular file");
  // One byte more than the bound shows a file that grew past it.
  std::string text(kMaxUserFileBytes + 1, '\0');
  size_t have = 0;
  // A read may return fewer bytes than asked for, so the loop goes on until the end of the file or
  // a full buffer. A signal that interrupts a read only repeats it.
  while (have < text.size()) {
    const ssize_t n = read(fd, text.data() + have, text.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return cannotRead(std::strerror(errno));
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  if (have > kMaxUserFileBytes) return cannotRead(tooLarge);
  // Cuts off the unused zero bytes, which would otherwise be parsed as part of the text.
  text.resize(have);
  return ApplyUserDefaults(text, path, block);
}

// Gives the wording that SetField understands. Not meant for Entries, which the block does not
// hold; FormatUserDefaults writes that one from its own argument.
std::string UserFieldValue(DefaultsView block, UserField field) {
  const DefaultsField& f = DefaultsFieldOf(field);
  const uint8_t* b = block.Bytes();
  switch (f.kind) {
    case DefaultsValue::kFileName:
      return block.String(f.offset, kFileNameCapacity);
    case DefaultsValue::kPrinter:
      return ShowCodes(block.String(f.offset, kPrinterStringCapacity));
    case DefaultsValue::kReport:
      // The byte is checked against the table's size before it is used as an index, so a stored
      // value without a name, such as 5, is shown as a number.
      return b[f.offset] < std::size(kReportKindNames) ? std::string(kReportKindNames[b[f.offset]])
                                                       : std::to_string(b[f.offset]);
    case DefaultsValue::kCount:
      return field == UserField::kPageLength ? std::to_string(block.PageLength())
                                             : std::to_string(block.PeriodCount());
    case DefaultsValue::kColour:
      return b[f.offset] < std::size(kColourNames) ? std::string(kColourNames[b[f.offset]])
                                                   : std::to_string(b[f.offset]);
    case DefaultsValue::kTimeFormat:
      // Any byte other than 0 counts as am/pm, and reducing it to 0 or 1 keeps the index inside
      // the two names.
      return std::string(kTimeFormatNames[block.TimeFormat() != 0 ? 1 : 0]);
    case DefaultsValue::kStart:
      return FormatTime(block.DailyStartTime(), block.TimeFormat() != 0 ? "hh:mmt" : "hh:mm");
    case DefaultsValue::kOnOff:
      return std::string(kOnOffNames[b[f.offset] != 0 ? 1 : 0]);
  }
  return "";
}

std::string FormatUserDefaults(DefaultsView block, const std::set<UserField>& fields,
                               std::optional<int> entries) {
  // The heading begins with "#", so ApplyUserDefaults skips it when the file is read again.
  std::string text = "# solmek defaults of this user, read after those of the program file\n";
  for (const DefaultsField& f : kDefaultsFields) {
    // Entries depends on `entries` alone: its presence in `fields` makes no difference, and
    // without a value no line is written.
    if (f.field == UserField::kEntries) {
      if (entries) {
        text += f.name;
        text += " = ";
        text += std::to_string(*entries);
        text += '\n';
      }
      continue;
    }
    if (fields.count(f.field) == 0) continue;
    text += f.name;
    text += " = ";
    text += UserFieldValue(block, f.field);
    text += '\n';
  }
  return text;
}

// Only a leading "~/" is replaced; "~" alone and "~name/file" come back unchanged, as does every
// name when `home` is empty.
std::string ExpandHome(const std::string& name, const std::string& home) {
  if (home.empty() || name.size() < 2 || name[0] != '~' || name[1] != '/') return name;
  std::string full = home;
  // The name's own slash is kept, so one at the end of `home` goes: "/home/u/" and "~/a" give
  // "/home/u/a", and a home of "/" gives "/a".
  if (full.back() == '/') full.pop_back();
  full += name.substr(1);
  return full;
}

}  // namespace solmek
