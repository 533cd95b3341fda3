// Multistatus answers read with libxml2.
#include "report/net/dav_multistatus.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <charconv>
#include <climits>
#include <memory>

namespace solmek {
namespace {

constexpr std::string_view kDav = "DAV:";
constexpr std::string_view kCalDav = "urn:ietf:params:xml:ns:caldav";

// Matches by namespace URI and local name, so the prefix a server picks does not matter: D:href
// and an unprefixed href under a default DAV: namespace are the same element. The type test must
// come first, since blanks between elements are text nodes among the children. A null node gives
// false, which lets a caller pass the root of an empty document.
bool Is(const xmlNode* node, std::string_view ns, std::string_view name) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE || node->ns == nullptr ||
      node->ns->href == nullptr) {
    return false;
  }
  return ns == reinterpret_cast<const char*>(node->ns->href) &&
         name == reinterpret_cast<const char*>(node->name);
}

// The text of the node and its descendants, with entities such as &amp; already resolved. libxml2
// allocates the buffer and the caller owns it, so it is copied and then released with xmlFree.
std::string TextOf(const xmlNode* node) {
  xmlChar* text = xmlNodeGetContent(node);
  if (text == nullptr) return {};
  std::string out(reinterpret_cast<const char*>(text));
  xmlFree(text);
  return out;
}

// Text made of blanks alone gives an empty string. Once a first character is found, a last one
// exists too, so the second search needs no check: for " ab " first is 1, last is 2, and substr(1,
// 2) gives "ab".
std::string Trimmed(std::string text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The properties of a property set given with a 2xx status.
void TakeProperties(const xmlNode* prop, DavResponse& response) {
  for (const xmlNode* p = prop->children; p != nullptr; p = p->next) {
    if (Is(p, kDav, "resourcetype")) {
      // The calendar mark is one child among several, beside collection for instance, so the
      // children are searched through.
      for (const xmlNode* t = p->children; t != nullptr; t = t->next) {
        if (Is(t, kCalDav, "calendar")) response.calendarCollection = true;
      }
    } else if (Is(p, kDav, "displayname")) {
      response.displayName = Trimmed(TextOf(p));
    } else if (Is(p, kCalDav, "calendar-data")) {
      // The flag tells an empty calendar-data element from an absent one. The data itself is not
      // trimmed, unlike the display name.
      response.hasCalendarData = true;
      response.calendarData = TextOf(p);
    }
  }
}

// One response may hold several property sets, each with its own status. This runs once for each
// and adds to the same response, so a 200 set and a 404 set can both leave their mark there.
void TakePropstat(const xmlNode* propstat, DavResponse& response) {
  const xmlNode* prop = nullptr;
  std::string statusLine;
  // Both children are looked up before either is used, because the status usually follows the prop
  // it judges.
  for (const xmlNode* c = propstat->children; c != nullptr; c = c->next) {
    if (Is(c, kDav, "prop")) prop = c;
    if (Is(c, kDav, "status")) statusLine = Trimmed(TextOf(c));
  }
  if (prop == nullptr) return;
  int status = StatusCode(statusLine);
  if (status >= 200 && status < 300) {
    TakeProperties(prop, response);
    return;
  }
  // A missing or unreadable status line gives 0 and so lands here too: its properties count as not
  // given.
  DavFailure failure{.status = status, .statusLine = statusLine};
  for (const xmlNode* p = prop->children; p != nullptr; p = p->next) {
    if (p->type == XML_ELEMENT_NODE) {
      failure.properties.emplace_back(reinterpret_cast<const char*>(p->name));
    }
  }
  response.failures.push_back(std::move(failure));
}

// Lets unique_ptr release the document on each return path of ParseMultistatus.
struct DocumentFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// Every message libxml2 gives while it lives, kept instead of written to standard error: the
// parser's options silence only the parser's own errors, not those of the encoding
// conversion or of the input layer. The handlers before it are put back at its end.
class XmlMessages {
 public:
  // The handlers in place are saved before the body installs its own; the destructor needs them to
  // put the process back as it was.
  XmlMessages()
      : generic_(xmlGenericError),
        genericContext_(xmlGenericErrorContext),
        structured_(xmlStructuredError),
        structuredContext_(xmlStructuredErrorContext) {
    xmlSetGenericErrorFunc(this, &XmlMessages::Generic);
    xmlSetStructuredErrorFunc(this, &XmlMessages::Structured);
  }
  ~XmlMessages() {
    xmlSetGenericErrorFunc(genericContext_, generic_);
    xmlSetStructuredErrorFunc(structuredContext_, structured_);
  }
  // libxml2 holds the address of this object as its handler context, so a copy would restore the
  // handlers a second time.
  XmlMessages(const XmlMessages&) = delete;
  XmlMessages& operator=(const XmlMessages&) = delete;

  /// The first error's message, empty when there was none.
  const std::string& First() const { return first_; }
  /// Whether libxml2 ran out of memory.
  bool OutOfMemory() const { return outOfMemory_; }

 private:
  // Generic messages come in pieces with printf formats; they are dropped, as only the
  // structured ones tell what went wrong.
  static void Generic(void* /*context*/, const char* /*format*/, ...) {}

  // A static function, as libxml2 takes a plain C callback; the object comes back through the
  // context. The memory check stands before the filter, so that it is seen even when an earlier
  // error is already recorded. Warnings are passed over, and later errors are often mere
  // consequences of the first.
  static void Structured(void* context, xmlErrorPtr error) {
    auto* self = static_cast<XmlMessages*>(context);
    if (error == nullptr) return;
    if (error->code == XML_ERR_NO_MEMORY) self->outOfMemory_ = true;
    if (self->first_.empty() && error->level >= XML_ERR_ERROR && error->message != nullptr) {
      self->first_ = Trimmed(error->message);
    }
  }

  xmlGenericErrorFunc generic_;
  void* genericContext_;
  xmlStructuredErrorFunc structured_;
  void* structuredContext_;
  std::string first_;
  bool outOfMemory_ = false;
};

}  // namespace

// Takes what follows the first blank and wants exactly three characters read as a number.
// "HTTP/1.1 404 Not Found" gives 404; in "HTTP/1.1 20x OK" the reading stops after two digits, so
// the result is 0.
int StatusCode(std::string_view statusLine) {
  size_t blank = statusLine.find(' ');
  if (blank == std::string_view::npos) return 0;
  std::string_view rest = statusLine.substr(blank + 1);
  int code = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
  if (ec != std::errc() || end - rest.data() != 3) return 0;
  return code;
}

Multistatus ParseMultistatus(std::string_view xml) {
  Multistatus result;
  // xmlReadMemory takes its length as an int; a larger size would not survive the cast below.
  if (xml.size() > static_cast<size_t>(INT_MAX)) {
    result.error = "the answer is too large";
    return result;
  }
  // No DTD loading, no entity expansion, nothing fetched; errors stay off the console.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  // Declared before the document, so that it is destroyed after it and the handlers cover the
  // freeing as well.
  XmlMessages messages;
  std::unique_ptr<xmlDoc, DocumentFree> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "multistatus.xml", nullptr, options));
  xmlResetLastError();
  // Asked before the null check, since a parse that ran out of memory must not be reported as
  // malformed XML.
  if (messages.OutOfMemory()) {
    result.outOfMemory = true;
    result.error = "out of memory";
    return result;
  }
  if (doc == nullptr) {
    result.error = "the server's answer is not XML";
    if (!messages.First().empty()) {
      result.error += ": ";
      result.error += messages.First();
    }
    return result;
  }
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!Is(root, kDav, "multistatus")) {
    result.error = "the server's answer is not a multistatus";
    return result;
  }
  for (const xmlNode* r = root->children; r != nullptr; r = r->next) {
    // Blank text and other elements between the responses are skipped.
    if (!Is(r, kDav, "response")) continue;
    DavResponse response;
    for (const xmlNode* c = r->children; c != nullptr; c = c->next) {
      if (Is(c, kDav, "href")) response.href = Trimmed(TextOf(c));
      // This is the status of the response as a whole, a direct child; the one inside a propstat
      // is read by TakePropstat.
      if (Is(c, kDav, "status")) {
        response.statusLine = Trimmed(TextOf(c));
        response.status = StatusCode(response.statusLine);
      }
      if (Is(c, kDav, "propstat")) TakePropstat(c, response);
    }
    result.responses.push_back(std::move(response));
  }
  // Reached by a multistatus without a single response too: an empty answer is a valid one.
  result.ok = true;
  return result;
}

}  // namespace solmek
