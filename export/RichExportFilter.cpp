#include "export/RichExportFilter.h"

#include <array>
#include <cstdlib>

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

// Blank paragraphs that imitate vertical space, tried from the top.
constexpr std::array<int32_t, 10> SpacingHeights{16, 15, 14, 11, 10, 7, 6, 5, 4, 2}; // page pixels
constexpr std::array<std::string_view, 10> SpacingParagraphs{
    "{\\f0\\fs20 \\par}", "{\\f0\\fs18 \\par}", "{\\f0\\fs16 \\par}", "{\\f0\\fs14 \\par}", "{\\f0\\fs12 \\par}",
    "{\\f0\\fs10 \\par}", "{\\f0\\fs8 \\par}",  "{\\f0\\fs6 \\par}",  "{\\f0\\fs4 \\par}",  "{\\f0\\fs2 \\par}"};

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

int64_t PixelsToTwips(int64_t pixels) { return Round(static_cast<double>(pixels) * 11907.0 / 794.0); }

double TwipsToPixels(int64_t twips) { return static_cast<double>(twips) * 794.0 / 11907.0; }

// 56.7 twips per millimetre, as 567/10 so that halves stay exact.
int32_t MillimetresToTwips(int millimetres)
{
    return static_cast<int32_t>(Round(static_cast<double>(millimetres) * 567.0 / 10.0));
}

// A line entry without its x key (the digits and the sign before the first "\" or "{").
std::string_view WithoutKey(const std::string& entry)
{
    const size_t start = entry.find_first_of("\\{");
    return start == std::string::npos ? std::string_view() : std::string_view(entry).substr(start);
}

// Line entries (tab stops, text groups) compared as their whole texts
// compare, without regard to case (then by their bytes when asked). An x
// key of ten digits (x not negative) is compared as digits, which is what
// the text comparison does with it.
int CompareLineEntries(std::string_view a, std::string_view b, bool bytesBreakTies)
{
    constexpr size_t KeyLength = 10;
    auto digitKey = [](std::string_view entry) {
        if (entry.size() <= KeyLength)
            return false;
        for (size_t i = 0; i < KeyLength; ++i)
            if (entry[i] < '0' || entry[i] > '9')
                return false;
        return true;
    };
    if (digitKey(a) && digitKey(b)) {
        if (const int keys = a.compare(0, KeyLength, b, 0, KeyLength); keys != 0)
            return keys < 0 ? -1 : 1;
        a.remove_prefix(KeyLength);
        b.remove_prefix(KeyLength);
    }
    const int ignoringCase = CompareText(a, b);
    return ignoringCase != 0 || !bytesBreakTies ? ignoringCase : CompareStr(a, b);
}

// The place of entry in a line list ordered by CompareLineEntries, or -1
// when an equal entry is there.
int LineEntryPlace(const TStringList& list, const std::string& entry, bool bytesBreakTies)
{
    auto compare = [&](int index) { return CompareLineEntries(list.Strings(index), entry, bytesBreakTies); };
    int low = 0;
    int high = list.Count();
    // A line's texts mostly come from left to right: the end first.
    if (high > 0) {
        const int last = compare(high - 1);
        if (last == 0)
            return -1;
        if (last < 0)
            return high;
        --high;
    }
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (compare(middle) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low < list.Count() && compare(low) == 0 ? -1 : low;
}

void AppendUnicodeUnit(std::string& out, uint32_t unit)
{
    const int32_t signedUnit = unit > 0x7FFF ? static_cast<int32_t>(unit) - 0x10000 : static_cast<int32_t>(unit);
    out += "\\u";
    out += std::to_string(signedUnit);
    out += '?';
}

} // namespace

TznRichExportFilter::TznRichExportFilter(TStream* stream)
    : TznExportFilter(stream), Body(std::make_unique<TMemoryStream>()), Fonts(std::make_unique<TStringList>()),
      Colors(std::make_unique<TStringList>()), TabStops(std::make_unique<TStringList>()),
      Cells(std::make_unique<TStringList>())
{
    Fonts->Add("Arial");
    // TabStops and Cells are kept in order by WriteText and AddCell.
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

void TznRichExportFilter::WriteHeader()
{
    const std::string header = "{\\rtf1\\ansi" + std::string(CrLf) + "\\margl" + std::to_string(MarginLeft) +
                               "\\margr" + std::to_string(MarginRight) + "\\margt" + std::to_string(MarginTop) +
                               "\\margb" + std::to_string(MarginBottom) + std::string(CrLf);
    Put(Stream, header);
}

void TznRichExportFilter::StartPage(int32_t, int32_t)
{
    LineHeight = -1;
    TabStops->Clear();
    Cells->Clear();
    spacingLeft_ = SpacingPerPage;
    if (FirstPage)
        WriteHeader();
    else if (PageBreak)
        Put(Body.get(), "\\page\r\n");
    FirstPage = false;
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
        TabStops->Clear();
        Cells->Clear();
    } else if (y > Round(static_cast<double>(LineY) + LineHeight / 2.0 - 1)) {
        FlushLine();
        if (!KeepLines) {
            const int64_t gap = static_cast<int64_t>(y) - (static_cast<int64_t>(LineY) + LineHeight);
            if (gap > 0)
                AddSpacing(gap);
        }
        TabStops->Clear();
        Cells->Clear();
        LineHeight = h;
        LineY = y;
    } else if (static_cast<int64_t>(y) + h > static_cast<int64_t>(LineY) + LineHeight) {
        LineHeight = static_cast<int32_t>(static_cast<int64_t>(y) + h - LineY);
    }

    const std::string key = PadNumber(x);
    // One tab stop per x, in the order of the entries as texts (case ignored).
    const std::string tabStop = key + "\\tx" + std::to_string(PixelsToTwips(x) - MarginLeft);
    if (const int place = LineEntryPlace(*TabStops, tabStop, false); place >= 0)
        TabStops->Insert(place, tabStop);
    AddCell(key + "{\\tab" + FormatCodes(font) + " " + RtfText(text) + "}");
}

void TznRichExportFilter::AddCell(const std::string& cell)
{
    // Ordered by the whole text without regard to case; two groups that
    // differ only in case are both kept (by their bytes), an equal one once.
    if (const int place = LineEntryPlace(*Cells, cell, true); place >= 0)
        Cells->Insert(place, cell);
}

void TznRichExportFilter::FinishPage() { FlushLine(); }

void TznRichExportFilter::FlushLine()
{
    std::string line = "\\pard";
    for (int i = 0; i < TabStops->Count(); ++i)
        line += WithoutKey(TabStops->Strings(i));
    line += "{";
    for (int i = 0; i < Cells->Count(); ++i)
        line += WithoutKey(Cells->Strings(i));
    line += "\\par}";
    line += CrLf;
    Put(Body.get(), line);
    TabStops->Clear();
    Cells->Clear();
}

void TznRichExportFilter::AddFontAndColor(const TFont& font)
{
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

std::string TznRichExportFilter::FormatCodes(const TFont& font) const
{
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
    return codes;
}

void TznRichExportFilter::AddSpacing(int64_t pixels)
{
    int64_t n = std::min(pixels, spacingLeft_);
    spacingLeft_ -= std::max<int64_t>(n, 0);
    for (size_t row = 0; row < SpacingHeights.size(); ++row) {
        while (n >= SpacingHeights[row]) {
            Put(Body.get(), SpacingParagraphs[row]);
            Put(Body.get(), CrLf);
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
        WriteHeader();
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

    // The last paragraph's line end becomes "\par}", which also closes the
    // group the header opened.
    const int64_t size = Body->Size();
    if (size >= 2 && Body->Memory()[size - 2] == '\r' && Body->Memory()[size - 1] == '\n') {
        Body->SetSize(size - 2);
        Body->Seek(0, SeekOrigin::soEnd);
        Put(Body.get(), "\\par}");
    } else {
        Body->Seek(0, SeekOrigin::soEnd);
        Put(Body.get(), "}");
    }
    if (Stream)
        Body->SaveToStream(*Stream);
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
    size_t pos = 0;
    while (pos < utf8.size()) {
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
        if (byte >= 0) {
            out += static_cast<char>(byte);
        } else if (cp > 0xFFFF) {
            const uint32_t v = static_cast<uint32_t>(cp) - 0x10000;
            AppendUnicodeUnit(out, 0xD800 + (v >> 10));
            AppendUnicodeUnit(out, 0xDC00 + (v & 0x3FF));
        } else {
            AppendUnicodeUnit(out, static_cast<uint32_t>(cp));
        }
    }
    return out;
}

void InstallRtfExportModule()
{
    for (int32_t i = 0; i < FilterCount && i < RegistrySize; ++i)
        if (FilterRegistry[i].FilterClass == TznRichExportFilter::Class())
            return;
    RegisterExportFilter(TznRichExportFilter::Class(), "File RTF - Word compatibile (*.rtf)", "*.rtf");
}

} // namespace zn
