// Renders report pages as PDF with pango on a cairo PDF surface.
#include "report/pdf/pdf_report.h"

#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <memory>

#include "platform/columns.h"
#include "platform/cp437.h"

namespace solmek {
namespace {

// Every report line is this wide; the cells are sized for it.
constexpr int kReportColumns = 79;

// The font family: monospaced, with every CP437 glyph including the box-drawing set.
constexpr const char* kFontFamily = "DejaVu Sans Mono,monospace";

// The vertical bar, whose ink spans a whole row: rows are as high as it is, so that vertical
// frame lines of neighbouring rows meet.
constexpr const char* kVerticalBar = "\u2502";

// How far, as a share of the row height, the bar reaches into each neighbouring row.
constexpr double kRowOverlap = 0.02;

// Size at which the font is measured; large so that rounding to Pango units does not matter.
constexpr double kMeasureSize = 100;

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
void UnrefObject(void* p) { g_object_unref(p); }
using SurfacePtr =
    std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using CairoPtr = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using FontPtr = std::unique_ptr<PangoFontDescription,
                                Deleter<PangoFontDescription, pango_font_description_free>>;
using AttrListPtr = std::unique_ptr<PangoAttrList, Deleter<PangoAttrList, pango_attr_list_unref>>;
using LayoutPtr = std::unique_ptr<PangoLayout, Deleter<void, UnrefObject>>;

void EndRow(ReportPage& page, ReportRow& row, std::string& line) {
  if (!line.empty()) row.lines.push_back(std::move(line));
  line.clear();
  page.rows.push_back(std::move(row));
  row = ReportRow{};
}

bool HasInk(const ReportPage& page) {
  for (const ReportRow& row : page.rows) {
    for (const std::string& line : row.lines) {
      if (line.find_first_not_of(' ') != std::string::npos) return true;
    }
  }
  return false;
}

// Whether the layout draws any of its text with a colour (bitmap) font. Cairo draws such glyphs
// as pictures, which leave no text behind in the PDF.
bool UsesColourFont(PangoLayout* layout) {
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  for (GSList* run = line != nullptr ? line->runs : nullptr; run != nullptr; run = run->next) {
    PangoFont* font = static_cast<PangoGlyphItem*>(run->data)->item->analysis.font;
    if (font == nullptr || !PANGO_IS_FC_FONT(font)) continue;
    FcBool colour = FcFalse;
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    if (FcPatternGetBool(pattern, FC_COLOR, 0, &colour) == FcResultMatch && colour) return true;
  }
  return false;
}

std::string CairoError(cairo_status_t status) {
  return std::string("PDF: ") + cairo_status_to_string(status);
}

}  // namespace

ReportPage SplitReportPage(std::string_view bytes) {
  ReportPage page;
  ReportRow row;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      EndRow(page, row, line);
      ++i;
    } else if (c == '\r') {
      if (!line.empty()) row.lines.push_back(std::move(line));
      line.clear();
    } else if (c == '\n') {
      EndRow(page, row, line);
    } else {
      line += c;
    }
  }
  if (!line.empty() || !row.lines.empty()) EndRow(page, row, line);
  return page;
}

bool PageHasInk(const ReportPage& page) { return HasInk(page); }

std::vector<ReportPage> SplitReportPages(std::string_view bytes) {
  std::vector<ReportPage> pages;
  size_t start = 0;
  for (size_t ff = bytes.find('\f'); ff != std::string_view::npos; ff = bytes.find('\f', start)) {
    pages.push_back(SplitReportPage(bytes.substr(start, ff - start)));
    start = ff + 1;
  }
  ReportPage last = SplitReportPage(bytes.substr(start));
  if (HasInk(last)) pages.push_back(std::move(last));
  return pages;
}

void ShowAsGlyphs(ReportPage& page, ReportEncoding encoding) {
  for (ReportRow& row : page.rows) {
    for (std::string& line : row.lines) {
      line = encoding == ReportEncoding::kCp437 ? Cp437ToUtf8(line) : ShowControlGlyphs(line);
    }
  }
}

void PdfGridNeeds::Add(const ReportPage& page) {
  rows = std::max(rows, static_cast<int>(page.rows.size()));
  for (const ReportRow& row : page.rows) {
    for (const std::string& line : row.lines) {
      columns = std::max(columns, static_cast<int>(Columns(line)));
    }
  }
}

PdfGeometry GridFor(const PdfGridNeeds& needs, int pageLength, const PaperSize& paper) {
  PdfGeometry g;
  g.margin = kPdfMargin;
  g.columns = std::max(kReportColumns, needs.columns);
  g.rows = std::max({pageLength, 1, needs.rows});
  g.cellWidth = (paper.width - 2 * g.margin) / g.columns;
  g.cellHeight = (paper.height - 2 * g.margin) / g.rows;
  return g;
}

// The state of one rendering: the surface, the layout and the measures of the font.
struct PdfPageRenderer::Parts {
  PdfGeometry g;
  Sink sink;
  std::string sinkError;
  SurfacePtr surface;
  CairoPtr cr;
  LayoutPtr layout;
  FontPtr font;
  double barTop = 0;
  double baseline = 0;
  double yScale = 1;
  double rowOffset = 0;
  cairo_glyph_t blank{};
  bool hasBlank = false;
};

namespace {

cairo_status_t ToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* parts = static_cast<PdfPageRenderer::Parts*>(closure);
  if (!parts->sinkError.empty()) return CAIRO_STATUS_WRITE_ERROR;
  std::string_view bytes(reinterpret_cast<const char*>(data), length);
  if (parts->sink(bytes, parts->sinkError)) return CAIRO_STATUS_SUCCESS;
  if (parts->sinkError.empty()) parts->sinkError = "PDF: not delivered";
  return CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

PdfPageRenderer::PdfPageRenderer() : parts_(std::make_unique<Parts>()) {}
PdfPageRenderer::~PdfPageRenderer() = default;

std::unique_ptr<PdfPageRenderer> PdfPageRenderer::Create(const PdfGeometry& g,
                                                         const PaperSize& paper, Sink sink,
                                                         std::string& error) {
  if (g.cellWidth <= 0 || g.cellHeight <= 0) {
    error = "PDF: the paper " + paper.name + " is too small";
    return nullptr;
  }
  std::unique_ptr<PdfPageRenderer> r(new PdfPageRenderer());
  Parts& p = *r->parts_;
  p.g = g;
  p.sink = std::move(sink);
  p.surface.reset(cairo_pdf_surface_create_for_stream(ToSink, &p, paper.width, paper.height));
  if (cairo_surface_status(p.surface.get()) != CAIRO_STATUS_SUCCESS) {
    error = CairoError(cairo_surface_status(p.surface.get()));
    return nullptr;
  }
  cairo_pdf_surface_set_metadata(p.surface.get(), CAIRO_PDF_METADATA_CREATOR, "solmek");
  p.cr.reset(cairo_create(p.surface.get()));
  cairo_t* cr = p.cr.get();

  // Unhinted, unrounded glyph positions keep every column at exactly its cell.
  PangoContext* context = pango_cairo_create_context(cr);
  p.layout.reset(pango_layout_new(context));
  g_object_unref(context);
  PangoLayout* layout = static_cast<PangoLayout*>(p.layout.get());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(pango_layout_get_context(layout), FALSE);

  AttrListPtr attributes(pango_attr_list_new());
  pango_attr_list_insert(attributes.get(), pango_attr_font_features_new("liga 0, clig 0, calt 0"));
  pango_layout_set_attributes(layout, attributes.get());

  // Measured at a large size, where the rounding of extents to whole units does not matter:
  // the advance of a character and the ink of the vertical bar.
  p.font.reset(pango_font_description_from_string(kFontFamily));
  pango_font_description_set_absolute_size(p.font.get(), kMeasureSize * PANGO_SCALE);
  pango_layout_set_font_description(layout, p.font.get());
  const std::string probe(kReportColumns, '0');
  pango_layout_set_text(layout, probe.c_str(), -1);
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  double advance = static_cast<double>(logical.width) / PANGO_SCALE / kReportColumns;
  pango_layout_set_text(layout, kVerticalBar, -1);
  pango_layout_get_extents(layout, &ink, &logical);
  if (ink.height <= 0) ink = logical;  // no bar in the font: rows as high as its lines

  // The font size whose advance is one cell wide; the bar's ink at that size.
  double fontSize = kMeasureSize * g.cellWidth / advance;
  double toSize = fontSize / kMeasureSize / PANGO_SCALE;
  p.barTop = ink.y * toSize;
  double barHeight = ink.height * toSize;
  pango_font_description_set_absolute_size(p.font.get(), fontSize * PANGO_SCALE);
  pango_layout_set_font_description(layout, p.font.get());
  pango_layout_set_text(layout, probe.c_str(), -1);
  p.baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;

  // The blank of the main font, which carries the text of colour glyphs into the text layer.
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, fontSize);
  {
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, " ", 1, &glyphs, &count,
                                         nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1) {
      p.blank.index = glyphs[0].index;
      p.hasBlank = true;
    }
    cairo_glyph_free(glyphs);
  }

  // Rows are stretched so that the bar reaches a little into the rows above and below: the
  // lines of neighbouring rows overlap instead of meeting edge to edge, which leaves no hair
  // gap when a viewer or printer rounds the edges.
  p.yScale = g.cellHeight * (1 + 2 * kRowOverlap) / barHeight;
  p.rowOffset = g.cellHeight * kRowOverlap;
  return r;
}

void PdfPageRenderer::RenderPage(const ReportPage& page) {
  Parts& p = *parts_;
  const PdfGeometry& g = p.g;
  cairo_t* cr = p.cr.get();
  PangoLayout* layout = static_cast<PangoLayout*>(p.layout.get());
  cairo_save(cr);
  // The layout stays shaped for the unscaled page, so the stretch changes only the height
  // of the glyphs and never their advance.
  cairo_scale(cr, 1, p.yScale);
  for (size_t r = 0; r < page.rows.size(); ++r) {
    double rowTop = g.margin + r * g.cellHeight - p.rowOffset;
    double top = rowTop / p.yScale - p.barTop;
    auto show = [&](std::string_view text, size_t column) {
      pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
      cairo_move_to(cr, g.margin + column * g.cellWidth, top);
      pango_cairo_show_layout(cr, layout);
    };
    // A character of another font fills exactly its cells (a CJK glyph is narrower than two
    // cells of the main font, an emoji wider): the text layer then reads no blank inside a
    // run of them and the columns after stay on the grid. A colour glyph, drawn as a
    // picture, gets its text from a blank of the main font laid over it.
    auto showOwn = [&](std::string_view text, size_t column) {
      pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
      PangoRectangle extents;
      pango_layout_get_extents(layout, nullptr, &extents);
      double width = static_cast<double>(extents.width) / PANGO_SCALE;
      double cells = static_cast<double>(Columns(text)) * g.cellWidth;
      double x = g.margin + column * g.cellWidth;
      cairo_save(cr);
      cairo_translate(cr, x, top);
      if (width > 0 && cells > 0) cairo_scale(cr, cells / width, 1);
      cairo_move_to(cr, 0, 0);
      pango_cairo_show_layout(cr, layout);
      cairo_restore(cr);
      if (p.hasBlank && UsesColourFont(layout)) {
        cairo_glyph_t glyph = p.blank;
        glyph.x = x;
        glyph.y = top + p.baseline;
        cairo_text_cluster_t cluster{static_cast<int>(text.size()), 1};
        cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), &glyph, 1, &cluster,
                               1, static_cast<cairo_text_cluster_flags_t>(0));
      }
    };
    for (const std::string& line : page.rows[r].lines) {
      // Runs of CP437 glyphs, one cell each in the font, are shown whole; any other
      // character (from a fallback font, maybe two cells wide) is placed at its own column,
      // so that the columns after it stay on the grid.
      size_t runStart = 0;
      size_t runColumn = 0;
      size_t column = 0;
      for (size_t at = 0; at < line.size();) {
        size_t length = ClusterLength(line, at);
        std::string_view part = std::string_view(line).substr(at, length);
        size_t next = at;
        int32_t c = NextCodePoint(line, next);
        bool ownCell = next == at + length && c >= 0 && IsCp437Glyph(static_cast<char32_t>(c));
        if (!ownCell) {
          if (at > runStart)
            show(std::string_view(line).substr(runStart, at - runStart), runColumn);
          showOwn(part, column);
          runStart = at + length;
          runColumn = column + Columns(part);
        }
        column += Columns(part);
        at += length;
      }
      if (line.size() > runStart) show(std::string_view(line).substr(runStart), runColumn);
    }
  }
  cairo_restore(cr);
  cairo_show_page(cr);
}

std::string PdfPageRenderer::Finish() {
  Parts& p = *parts_;
  cairo_status_t status = cairo_status(p.cr.get());
  p.cr.reset();
  p.layout.reset();
  cairo_surface_finish(p.surface.get());
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(p.surface.get());
  if (status == CAIRO_STATUS_SUCCESS) return "";
  return p.sinkError.empty() ? CairoError(status) : p.sinkError;
}

PdfRendering RenderReportPdf(std::string_view reportBytes, int pageLength, const PaperSize& paper,
                             ReportEncoding encoding) {
  PdfRendering result;
  std::vector<ReportPage> pages = SplitReportPages(reportBytes);
  PdfGridNeeds needs;
  // Every line as the UTF-8 glyphs it shows.
  for (ReportPage& page : pages) {
    ShowAsGlyphs(page, encoding);
    needs.Add(page);
  }
  result.geometry = GridFor(needs, pageLength, paper);
  std::unique_ptr<PdfPageRenderer> renderer = PdfPageRenderer::Create(
      result.geometry, paper,
      [&result](std::string_view bytes, std::string&) {
        result.pdf.append(bytes);
        return true;
      },
      result.error);
  if (renderer == nullptr) return result;
  if (pages.empty()) pages.emplace_back();
  for (const ReportPage& page : pages) renderer->RenderPage(page);
  result.error = renderer->Finish();
  if (!result.error.empty()) result.pdf.clear();
  return result;
}

}  // namespace solmek
