// Multistatus answers read with libxml2.
#include "report/net/dav_multistatus.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <climits>
#include <memory>

namespace solmek {
namespace {

constexpr std::string_view kDav = "DAV:";
constexpr std::string_view kCalDav = "urn:ietf:params:xml:ns:caldav";

// Matches by namespace URI and local name, never by prefix, because each server picks its own:
// D:prop and a prop in a default DAV: namespace are the same element. Text nodes, elements without
// a namespace and null give false.
bool Is(const xmlNode* node, std::string_view ns, std::string_view name) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE || node->ns == nullptr ||
      node->ns->href == nullptr) {
    return false;
  }
  return ns == reinterpret_cast<const char*>(node->ns->href) &&
         name == reinterpret_cast<const char*>(node->name);
}

// libxml2 allocates the text, so it is copied and then released with xmlFree.
std::string TextOf(const xmlNode* node) {
  xmlChar* text = xmlNodeGetContent(node);
  if (text == nullptr) return {};
  std::string out(reinterpret_cast<const char*>(text));
  xmlFree(text);
  return out;
}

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
      for (const xmlNode* t = p->children; t != nullptr; t = t->next) {
        if (Is(t, kCalDav, "calendar")) response.calendarCollection = true;
      }
    } else if (Is(p, kDav, "displayname")) {
      response.displayName = Trimmed(TextOf(p));
    } else if (Is(p, kCalDav, "calendar-data")) {
      response.hasCalendarData = true;
      // Not trimmed, unlike the display name: line breaks and leading blanks have a meaning in
      // iCalendar.
      response.calendarData = TextOf(p);
    }
  }
}

void TakePropstat(const xmlNode* propstat, DavResponse& response) {
  const xmlNode* prop = nullptr;
  std::string statusLine;
  // The status usually stands after the prop element, so both are collected before either is
  // judged.
  for (const xmlNode* c = propstat->children; c != nullptr; c = c->next) {
    if (Is(c, kDav, "prop")) prop = c;
    if (Is(c, kDav, "status")) statusLine = Trimmed(TextOf(c));
  }
  if (prop == nullptr) return;
  // A missing or unreadable status gives 0, which is outside 2xx, so the set is recorded as a
  // failure.
  int status = StatusCode(statusLine);
  if (status >= 200 && status < 300) {
    TakeProperties(prop, response);
    return;
  }
  DavFailure failure{.status = status, .statusLine = statusLine};
  for (const xmlNode* p = prop->children; p != nullptr; p = p->next) {
    if (p->type == XML_ELEMENT_NODE) {
      failure.properties.emplace_back(reinterpret_cast<const char*>(p->name));
    }
  }
  response.failures.push_back(std::move(failure));
}

struct DocumentFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

}  // namespace

int StatusCode(std::string_view statusLine) {
  size_t blank = statusLine.find(' ');
  if (blank == std::string_view::npos) return 0;
  std::string_view rest = statusLine.substr(blank + 1);
  int code = 0;
  // The number must take up exactly three characters: in 404 Not Found the parse stops at the
  // blank after three, while 20x stops after two and gives 0.
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
  if (ec != std::errc() || end - rest.data() != 3) return 0;
  return code;
}

// Turns each response element of the root into a DavResponse, in document order. ok says only that
// a multistatus was read: it may hold no responses, and those it holds may carry errors that the
// caller has to check.
Multistatus ParseMultistatus(std::string_view xml) {
  Multistatus result;
  // xmlReadMemory takes the size as an int, so a larger text must be refused before the cast.
  if (xml.size() > static_cast<size_t>(INT_MAX)) {
    result.error = "the answer is too large";
    return result;
  }
  // No DTD loading, no entity expansion, nothing fetched; errors stay off the console.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  std::unique_ptr<xmlDoc, DocumentFree> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "multistatus.xml", nullptr, options));
  if (doc == nullptr) {
    // The error belongs to libxml2, so its message is copied before the reset below clears it. The
    // trim removes the line break at its end.
    const xmlError* error = xmlGetLastError();
    result.error = "the server's answer is not XML";
    if (error != nullptr && error->message != nullptr) {
      result.error += ": ";
      result.error += Trimmed(error->message);
    }
    xmlResetLastError();
    return result;
  }
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  // A document without a root element gives null, which Is answers with false.
  if (!Is(root, kDav, "multistatus")) {
    result.error = "the server's answer is not a multistatus";
    return result;
  }
  for (const xmlNode* r = root->children; r != nullptr; r = r->next) {
    if (!Is(r, kDav, "response")) continue;
    DavResponse response;
    for (const xmlNode* c = r->children; c != nullptr; c = c->next) {
      // Elements are taken in whatever order they come, and a response may have several propstat
      // elements, one for each status.
      if (Is(c, kDav, "href")) response.href = Trimmed(TextOf(c));
      if (Is(c, kDav, "status")) {
        response.statusLine = Trimmed(TextOf(c));
        response.status = StatusCode(response.statusLine);
      }
      if (Is(c, kDav, "propstat")) TakePropstat(c, response);
    }
    result.responses.push_back(std::move(response));
  }
  result.ok = true;
  return result;
}

}  // namespace solmek
