#include "export/RichExportFilter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "export/RichFilterForm.h"
#include "platform/Codec.h"
#include "platform/Font.h"
#include "platform/FontMetrics.h"
#include "platform/GraphicsTypes.h"
#include "platform/ModalSeam.h"
#include "platform/Rounding.h"
#include "platform/Stream.h"
#include "platform/StringList.h"
#include "platform/UnicodeText.h"

#include <QCheckBox>
#include <QSpinBox>

namespace zn {

namespace {

constexpr std::string_view CrLf = "\r\n";

// Blank paragraphs that imitate vertical space, tried from the top: the
// font of each row's paragraph, "{" font " \par}", written with the row's
// exact height.
constexpr std::array<int32_t, 10> SpacingHeights{16, 15, 14, 11, 10, 7, 6, 5, 4, 2}; // page pixels
constexpr std::array<std::string_view, 10> SpacingFonts{"\\f0\\fs20", "\\f0\\fs18", "\\f0\\fs16", "\\f0\\fs14",
                                                        "\\f0\\fs12", "\\f0\\fs10", "\\f0\\fs8",  "\\f0\\fs6",
                                                        "\\f0\\fs4",  "\\f0\\fs2"};

// No real page needs this much blank space; a damaged page with texts far
// apart must not blow the body up.
constexpr int64_t SpacingPerPage = 65536; // page pixels

void Put(TStream* stream, std::string_view text)
{
    if (stream && !text.empty())
        stream->WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

std::unique_ptr<TznExportFilter> CreateRichFilter(TStream* stream)
{
    return std::make_unique<TznRichExportFilter>(stream);
}

// For example, 794 pixels give 11907 twips, and 100 pixels give 1499.6, rounded to 1500.
int64_t PixelsToTwips(int64_t pixels) { return Round(static_cast<double>(pixels) * 11907.0 / 794.0); }

double TwipsToPixels(int64_t twips) { return static_cast<double>(twips) * 794.0 / 11907.0; }

void AppendNumber(std::string& out, int64_t value)
{
    char digits[24];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), value).ptr; // 24 digits always fit
    out.append(digits, static_cast<size_t>(end - digits));
}

// An exact line height: with its own line spacing for the font (taller than
// the cell height) a reader would push every page onto a second sheet.
void AppendExactHeight(std::string& out, int64_t pixels)
{
    out += "\\sl-";
    AppendNumber(out, PixelsToTwips(pixels));
    out += "\\slmult0";
}

// 56.7 twips per millimetre, as 567/10 so that halves stay exact.
int32_t MillimetresToTwips(int millimetres)
{
    return static_cast<int32_t>(Round(static_cast<double>(millimetres) * 567.0 / 10.0));
}

// Line entries (tab stops, text groups) compared as their whole texts
// compare, key and piece, without regard to case (then by their bytes when
// asked). Two x keys of ten digits (x not negative) compare as the numbers
// do, which is what the text comparison does with them.
int CompareLineEntries(int32_t xa, std::string_view a, int32_t xb, std::string_view b, bool bytesBreakTies)
{
    if (xa >= 0 && xb >= 0) {
        if (xa != xb)
            return xa < xb ? -1 : 1;
        const int ignoringCase = CompareText(a, b);
        return ignoringCase != 0 || !bytesBreakTies ? ignoringCase : CompareStr(a, b);
    }
    const std::string keyedA = PadNumber(xa) + std::string(a);
    const std::string keyedB = PadNumber(xb) + std::string(b);
    const int ignoringCase = CompareText(keyedA, keyedB);
    return ignoringCase != 0 || !bytesBreakTies ? ignoringCase : CompareStr(keyedA, keyedB);
}

// The bytes of a UTF-8 text that stand for themselves in RTF text: ASCII
// but the backslash and the braces.
constexpr std::array<bool, 256> PlainRtfByte = [] {
    std::array<bool, 256> plain{};
    for (size_t byte = 0; byte < 0x80; ++byte)
        plain[byte] = byte != '\\' && byte != '{' && byte != '}';
    return plain;
}();

void AppendUnicodeUnit(std::string& out, uint32_t unit)
{
    const int32_t signedUnit = unit > 0x7FFF ? static_cast<int32_t>(unit) - 0x10000 : static_cast<int32_t>(unit);
    out += "\\u";
    AppendNumber(out, signedUnit);
    out += '?';
}

} // namespace

std::string& TRtfBody::BlockFor(size_t bytes)
{
    if (blocks_.empty() || blocks_.back().size() + bytes > blocks_.back().capacity()) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(BlockSize, bytes));
    }
    return blocks_.back();
}

int64_t TRtfBody::Size() const
{
    int64_t size = 0;
    for (const std::string& block : blocks_)
        size += static_cast<int64_t>(block.size());
    return size;
}

bool TRtfBody::DropTail(std::string_view tail)
{
    // The blocks from the end that hold the tail, and how much of it each.
    size_t matched = 0;
    for (auto block = blocks_.rbegin(); matched < tail.size(); ++block) {
        if (block == blocks_.rend())
            return false;
        const size_t take = std::min(block->size(), tail.size() - matched);
        if (std::string_view(*block).substr(block->size() - take) != tail.substr(tail.size() - matched - take, take))
            return false;
        matched += take;
    }
    for (size_t left = tail.size(); left > 0;) {
        std::string& last = blocks_.back();
        const size_t take = std::min(last.size(), left);
        last.resize(last.size() - take);
        left -= take;
        if (last.empty())
            blocks_.pop_back();
    }
    return true;
}

void TRtfBody::SaveToStream(TStream& stream) const
{
    for (const std::string& block : blocks_)
        Put(&stream, block);
}

bool TLineEntries::Add(int32_t x, size_t start)
{
    const Entry entry{x, start, text_.size() - start};
    const std::optional<size_t> place = Place(entry);
    if (!place) {
        text_.resize(start);
        return false;
    }
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(*place), entry);
    return true;
}

std::optional<size_t> TLineEntries::Place(const Entry& entry) const
{
    auto compare = [&](size_t index) { return Compare(entries_[index], entry); };
    size_t low = 0;
    size_t high = entries_.size();
    // A line's texts mostly come from left to right: the end first.
    if (high > 0) {
        const int last = compare(high - 1);
        if (last == 0)
            return std::nullopt;
        if (last < 0)
            return high;
        --high;
    }
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (compare(middle) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < entries_.size() && compare(low) == 0)
        return std::nullopt;
    return low;
}

void TLineEntries::Clear()
{
    text_.clear();
    entries_.clear();
}

std::string_view TLineEntries::Piece(int index) const
{
    const Entry& entry = entries_[static_cast<size_t>(index)];
    return std::string_view(text_).substr(entry.Start, entry.Length);
}

int TLineEntries::Compare(const Entry& a, const Entry& b) const
{
    const std::string_view text(text_);
    return CompareLineEntries(a.X, text.substr(a.Start, a.Length), b.X, text.substr(b.Start, b.Length),
                              bytesBreakTies_);
}

TznRichExportFilter::TznRichExportFilter(TStream* stream)
    : TznExportFilter(stream), Fonts(std::make_unique<TStringList>()),
      Colors(std::make_unique<TStringList>())
{
    Fonts->Add("Arial");
}

TznRichExportFilter::~TznRichExportFilter()
{
    if (closed_)
        return;
    try {
        Close();
    } catch (...) {
        // A destructor cannot report it; the driver calls Close first.
    }
}

const TznExportFilterClass& TznRichExportFilter::Class()
{
    static const TznExportFilterClass filterClass{"TznRichExportFilter", &CreateRichFilter};
    return filterClass;
}

bool TznRichExportFilter::ConfirmOptions()
{
    TRichFilterForm form;
    if (RunModalDialog(form) != QDialog::Accepted)
        return false;
    // Takes over a number that was typed but not yet committed by the spin box, so that value()
    // below returns it.
    for (QSpinBox* box : {form.Edit1, form.Edit2, form.Edit3, form.Edit4})
        box->interpretText();
    PageBreak = form.PageBreak->isChecked();
    KeepLines = form.KeepLines->isChecked();
    MarginLeft = MillimetresToTwips(form.Edit1->value());
    MarginRight = MillimetresToTwips(form.Edit2->value());
    MarginTop = MillimetresToTwips(form.Edit3->value());
    MarginBottom = MillimetresToTwips(form.Edit4->value());
    return true;
}

void TznRichExportFilter::WriteHeader(int32_t width, int32_t height)
{
    std::string header = "{\\rtf1\\ansi" + std::string(CrLf) + "\\margl" + std::to_string(MarginLeft) + "\\margr" +
                         std::to_string(MarginRight) + "\\margt" + std::to_string(MarginTop) + "\\margb" +
                         std::to_string(MarginBottom);
    // The paper, or a reader lays the pages out on its own default paper.
    if (width > 0 && height > 0) {
        header +=
            "\\paperw" + std::to_string(PixelsToTwips(width)) + "\\paperh" + std::to_string(PixelsToTwips(height));
        if (width > height)
            header += "\\landscape";
    }
    header += CrLf;
    Put(Stream, header);
}

void TznRichExportFilter::StartPage(int32_t width, int32_t height)
{
    LineHeight = -1;
    TabStops.Clear();
    Cells.Clear();
    spacingLeft_ = SpacingPerPage;
    if (FirstPage)
        WriteHeader(width, height);
    else if (PageBreak)
        breakPending_ = true; // a break in a paragraph of its own after a full page gives an empty sheet
    FirstPage = false;
}

std::string_view TznRichExportFilter::TakePageBreak()
{
    const bool pending = breakPending_;
    breakPending_ = false;
    return pending ? "\\pagebb" : "";
}

void TznRichExportFilter::WriteText(int32_t x, int32_t y, const std::string& text, const TFont& font)
{
    AddFontAndColor(font);
    const int32_t h = TextLineHeight(font);
    if (LineHeight == -1) {
        LineHeight = h;
        LineY = y;
        if (!KeepLines) {
            const double gap = static_cast<double>(y) - TwipsToPixels(MarginTop); // below the top margin
            if (gap > 0)
                AddSpacing(Round(gap));
        }
        TabStops.Clear();
        Cells.Clear();
    } else if (y > Round(static_cast<double>(LineY) + LineHeight / 2.0 - 1)) {
        FlushLine();
        if (!KeepLines) {
            const int64_t gap = static_cast<int64_t>(y) - (static_cast<int64_t>(LineY) + LineHeight);
            if (gap > 0)
                AddSpacing(gap);
        }
        TabStops.Clear();
        Cells.Clear();
        LineHeight = h;
        LineY = y;
    } else if (static_cast<int64_t>(y) + h > static_cast<int64_t>(LineY) + LineHeight) {
        LineHeight = static_cast<int32_t>(static_cast<int64_t>(y) + h - LineY);
    }

    AddTabStop(x);
    AddCell(x, text, font);
}

void TznRichExportFilter::AddTabStop(int32_t x)
{
    // One tab stop per x: twips from the left margin (negative left of it).
    std::string& pieces = TabStops.Text();
    const size_t start = pieces.size();
    pieces += "\\tx";
    AppendNumber(pieces, PixelsToTwips(x) - MarginLeft);
    TabStops.Add(x, start);
}

void TznRichExportFilter::AddCell(int32_t x, const std::string& text, const TFont& font)
{
    // Two groups at one x that differ only in case are both kept (by their
    // bytes), an equal one once.
    std::string& pieces = Cells.Text();
    const size_t start = pieces.size();
    pieces += "{\\tab";
    pieces += FormatCodes(font);
    pieces += ' ';
    AppendRtfText(pieces, text);
    pieces += '}';
    Cells.Add(x, start);
}

// Flushes even when the page had no text, which leaves an empty paragraph.
void TznRichExportFilter::FinishPage() { FlushLine(); }

void TznRichExportFilter::FlushLine()
{
    // "\pard", a page break, the exact height, "{", "\par}" and the line end.
    constexpr size_t FrameBytes = 64;
    std::string& line = Body.BlockFor(FrameBytes + TabStops.Text().size() + Cells.Text().size());
    line += "\\pard";
    line += TakePageBreak();
    if (LineHeight > 0) // a page without texts has no height of its own
        AppendExactHeight(line, LineHeight);
    for (int i = 0; i < TabStops.Count(); ++i)
        line += TabStops.Piece(i);
    line += "{";
    for (int i = 0; i < Cells.Count(); ++i)
        line += Cells.Piece(i);
    line += "\\par}";
    line += CrLf;
    TabStops.Clear();
    Cells.Clear();
}

bool TznRichExportFilter::IsLastFont(const TFont& font) const
{
    return lastFont_.Valid && lastFont_.Height == font.Height() && lastFont_.Style == font.Style() &&
           lastFont_.Color == font.Color() && lastFont_.FontCount == Fonts->Count() &&
           lastFont_.ColorCount == Colors->Count() && lastFont_.Name == font.Name();
}

void TznRichExportFilter::AddFontAndColor(const TFont& font)
{
    if (IsLastFont(font))
        return; // its face and colour are in the tables
    if (Fonts->IndexOf(font.Name()) < 0)
        Fonts->Add(font.Name());
    const std::string entry = ColorEntry(font);
    if (Colors->IndexOf(entry) < 0)
        Colors->Add(entry);
}

std::string TznRichExportFilter::ColorEntry(const TFont& font) const
{
    const uint32_t rgb = ColorToRGB(font.Color());
    std::string entry = "\\red" + std::to_string(GetRValue(rgb)) + "\\green" + std::to_string(GetGValue(rgb)) +
                        "\\blue" + std::to_string(GetBValue(rgb)) + ";";
    // White text would vanish on the white page.
    if (entry == "\\red255\\green255\\blue255;")
        entry = "\\red0\\green0\\blue0;";
    return entry;
}

const std::string& TznRichExportFilter::FormatCodes(const TFont& font)
{
    if (IsLastFont(font))
        return lastFont_.Codes;
    // Twice the point size at screen resolution, halves away from zero; a
    // cell height (positive) counts like a character height.
    const int64_t height = std::llabs(static_cast<int64_t>(font.Height()));
    const int64_t points = (height * 72 * 2 + ScreenPixelsPerInch) / (2 * ScreenPixelsPerInch);
    std::string codes = "\\f" + std::to_string(Fonts->IndexOf(font.Name())) + "\\fs" + std::to_string(points * 2);
    if (font.Style() & fsItalic)
        codes += "\\i";
    if (font.Style() & fsBold)
        codes += "\\b";
    if (font.Style() & fsUnderline)
        codes += "\\ul";
    codes += "\\cf" + std::to_string(Colors->IndexOf(ColorEntry(font)) + 1);
    lastFont_ = LastFont{true,           font.Name(),     font.Height(), font.Style(), font.Color(),
                         Fonts->Count(), Colors->Count(), std::move(codes)};
    return lastFont_.Codes;
}

void TznRichExportFilter::AddSpacing(int64_t pixels)
{
    // Each row's paragraph after its "{" (and a pending page break).
    static const std::array<std::string, SpacingHeights.size()> paragraphs = [] {
        std::array<std::string, SpacingHeights.size()> rows;
        for (size_t row = 0; row < rows.size(); ++row) {
            rows[row] = SpacingFonts[row];
            AppendExactHeight(rows[row], SpacingHeights[row]);
            rows[row] += " \\par}";
            rows[row] += CrLf;
        }
        return rows;
    }();
    int64_t n = std::min(pixels, spacingLeft_);
    spacingLeft_ -= std::max<int64_t>(n, 0);
    for (size_t row = 0; row < SpacingHeights.size(); ++row) {
        while (n >= SpacingHeights[row]) {
            const std::string_view pageBreak = TakePageBreak();
            std::string& paragraph = Body.BlockFor(1 + pageBreak.size() + paragraphs[row].size());
            paragraph += "{";
            paragraph += pageBreak;
            paragraph += paragraphs[row];
            n -= SpacingHeights[row];
        }
    }
}

void TznRichExportFilter::Close()
{
    if (closed_)
        return;
    closed_ = true;
    if (FirstPage) {
        WriteHeader(0, 0); // no page, no paper to name
        FirstPage = false;
    }
    std::string tables = "{\\fonttbl";
    for (int i = 0; i < Fonts->Count(); ++i)
        tables += "{\\f" + std::to_string(i) + " " + RtfText(Fonts->Strings(i)) + "}";
    tables += "}";
    tables += CrLf;
    tables += "{\\colortbl;";
    for (int i = 0; i < Colors->Count(); ++i)
        tables += Colors->Strings(i);
    tables += "}";
    tables += CrLf;
    Put(Stream, tables);

    // The last paragraph's line end becomes the "}" that closes the group
    // the header opened: no empty paragraph (and sheet) after the last line.
    Body.DropTail(CrLf);
    Body.Append("}");
    if (Stream)
        Body.SaveToStream(*Stream);
}

int32_t TextLineHeight(const TFont& font)
{
    const TTextMetric& metric = font.Metrics()->textMetric();
    return metric.Height + metric.ExternalLeading;
}

std::string RtfText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    AppendRtfText(out, utf8);
    return out;
}

void AppendRtfText(std::string& out, std::string_view utf8)
{
    size_t pos = 0;
    while (pos < utf8.size()) {
        // A run of plain ASCII as it is.
        size_t plain = pos;
        while (plain < utf8.size() && PlainRtfByte[static_cast<unsigned char>(utf8[plain])])
            ++plain;
        out.append(utf8.data() + pos, plain - pos);
        pos = plain;
        if (pos == utf8.size())
            break;
        char32_t cp = 0;
        if (!unicode::NextUtf8(utf8, pos, cp)) {
            out += '?';
            continue;
        }
        if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += static_cast<char>(cp);
            continue;
        }
        const int byte = AnsiByteOf(cp);
        if (byte >= 0x80) {
            // RTF is 7-bit: readers drop raw 8-bit bytes.
            constexpr std::string_view hex = "0123456789abcdef";
            out += "\\'";
            out += hex[static_cast<size_t>(byte) >> 4];
            out += hex[static_cast<size_t>(byte) & 0xF];
        } else if (byte >= 0) {
            out += static_cast<char>(byte);
        } else if (cp > 0xFFFF) {
            const uint32_t v = static_cast<uint32_t>(cp) - 0x10000;
            AppendUnicodeUnit(out, 0xD800 + (v >> 10));
            AppendUnicodeUnit(out, 0xDC00 + (v & 0x3FF));
        } else {
            AppendUnicodeUnit(out, static_cast<uint32_t>(cp));
        }
    }
}

void InstallRtfExportModule()
{
    // RegisterExportFilter accepts the same class twice, so a repeated installation is caught
    // here. After ReleaseExportFilters the count is 0 and the filter is registered anew.
    for (int32_t i = 0; i < FilterCount && i < RegistrySize; ++i)
        if (FilterRegistry[i].FilterClass == TznRichExportFilter::Class())
            return;
    RegisterExportFilter(TznRichExportFilter::Class(), "File RTF - Word compatibile (*.rtf)", "*.rtf");
}

} // namespace zn
