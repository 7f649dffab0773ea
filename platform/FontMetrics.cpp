/*
 * Answers a logical font with shared, cached metrics: cell height, ascent, line positions and
 * character advances. A request goes through get(), which prefers an installed test font, then
 * lets fontconfig pick a file and FreeType measure it, and ends at fixed test metrics when no file
 * opens. The caches, the open faces and the FreeType sizes are shared by the whole process, so the
 * code that reaches them runs under one recursive mutex. Installing or removing a test font raises
 * a generation number, by which holders of metrics notice that they must ask again.
 */
#include "platform/FontMetrics.h"

#include "platform/Exception.h"
#include "platform/Rounding.h"
#include "platform/UnicodeText.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_SIZES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>
#include <unistd.h>
#include <unordered_map>

namespace zn {

// Adds up the single advances, without kerning. ASCII bytes skip the decoder; for the rest
// NextUtf8 moves pos on.
int32_t FontMetrics::textWidth(std::string_view utf8) const
{
    int32_t width = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            width += charWidth(byte);
            ++pos;
            continue;
        }
        char32_t ch = 0;
        unicode::NextUtf8(utf8, pos, ch);
        width += charWidth(ch);
    }
    return width;
}

namespace {

// Recursive because get() holds it while it builds metrics, whose constructor locks again in
// computeWidth, and while it clears the cache, which can run destructors that lock too.
std::recursive_mutex& registryMutex()
{
    static std::recursive_mutex m;
    return m;
}

std::string lowerAscii(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// v * ppem / upem rounded half up, exactly.
int32_t scaleUnits(int64_t v, int32_t ppem, int32_t upem)
{
    if (upem <= 0)
        return 0;
    // Adding upem before dividing by 2 * upem is the added half. Example: v = -1854, ppem = 16,
    // upem = 2048 gives -57280 / 4096; the division cuts to -13 and the step below makes it -14,
    // the rounding of -14.48.
    const int64_t num = v * ppem * 2 + upem;
    const int64_t den = int64_t{2} * upem;
    // floor division for negative numerators too
    int64_t q = num / den;
    if ((num % den != 0) && ((num < 0) != (den < 0)))
        --q;
    return static_cast<int32_t>(q);
}

class FreeTypeLibrary {
public:
    FreeTypeLibrary()
    {
        if (FT_Init_FreeType(&lib_) != 0)
            throw Exception("Impossibile inizializzare FreeType");
        // Classic hinting: advance widths snap to whole pixels as on the screen.
        FT_UInt version = TT_INTERPRETER_VERSION_35;
        FT_Property_Set(lib_, "truetype", "interpreter-version", &version);
    }
    ~FreeTypeLibrary()
    {
        for (auto& entry : faces_)
            FT_Done_Face(entry.second);
        FT_Done_FreeType(lib_);
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    // One face per file and index serves all sizes. A file that cannot be opened is remembered as
    // null, so it is not tried again and the caller must check for null.
    FT_Face face(const std::string& path, int index)
    {
        const auto key = std::make_pair(path, index);
        auto it = faces_.find(key);
        if (it != faces_.end())
            return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(lib_, path.c_str(), index, &face) != 0)
            face = nullptr;
        faces_[key] = face;
        return face;
    }

private:
    FT_Library lib_ = nullptr;
    std::map<std::pair<std::string, int>, FT_Face> faces_;
};

// Never destroyed: cached metrics (and their FreeType sizes) may outlive
// every other static at program end.
FreeTypeLibrary& freeType()
{
    static FreeTypeLibrary* lib = new FreeTypeLibrary;
    return *lib;
}

// The first file that exists wins: beside the program, then one folder higher, then the folder set
// at build time. Empty when there is none.
std::string fontsConfPath()
{
    std::vector<std::filesystem::path> candidates;
    char exe[4096];
    // readlink writes no terminating zero; the byte held back leaves room for it.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = 0;
        const auto dir = std::filesystem::path(exe).parent_path();
        candidates.push_back(dir / "resources" / "fonts.conf");
        candidates.push_back(dir.parent_path() / "resources" / "fonts.conf");
    }
#ifdef ZN_RESOURCE_DIR
    candidates.push_back(std::filesystem::path(ZN_RESOURCE_DIR) / "fonts.conf");
#endif
    std::error_code ec;
    for (const auto& p : candidates)
        if (std::filesystem::is_regular_file(p, ec))
            return p.string();
    return {};
}

// The system configuration with the program's own file on top; freed at
// program end so that fontconfig's own bookkeeping goes with it.
class FontConfiguration {
public:
    FontConfiguration() : config_(FcInitLoadConfigAndFonts())
    {
        const std::string conf = fontsConfPath();
        if (config_ && !conf.empty())
            FcConfigParseAndLoad(config_, reinterpret_cast<const FcChar8*>(conf.c_str()), FcFalse);
    }
    ~FontConfiguration()
    {
        if (config_)
            FcConfigDestroy(config_);
    }
    FontConfiguration(const FontConfiguration&) = delete;
    FontConfiguration& operator=(const FontConfiguration&) = delete;
    FcConfig* get() const { return config_; }

private:
    FcConfig* config_;
};

FcConfig* fontConfig()
{
    static FontConfiguration configuration;
    return configuration.get();
}

struct ResolvedFile {
    std::string path;
    int index = 0;
    bool embolden = false;
};

ResolvedFile resolveFile(const std::string& faceName, int32_t weight, bool italic)
{
    // Has no lock of its own: callers hold registryMutex(). A search that found no file is cached
    // as well, with an empty path.
    static std::map<std::tuple<std::string, int32_t, bool>, ResolvedFile> cache;
    const auto key = std::make_tuple(lowerAscii(faceName), weight, italic);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;

    ResolvedFile result;
    FcConfig* config = fontConfig();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName.c_str()));
    // Fontconfig has its own weight scale, so the 400 and 700 of a logical font must be converted.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? weight : FW_NORMAL));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions: first the
    // configuration's rules, such as family aliases, then the defaults for what is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &res);
    if (match) {
        FcChar8* file = nullptr;
        // The string belongs to the match, so it is copied before the match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            result.path = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            result.index = index;
        FcBool embolden = FcFalse;
        if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
            result.embolden = embolden == FcTrue;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    cache[key] = result;
    return result;
}

// A negative height is the character height itself; a positive one is the whole cell and is scaled
// down by em over cell. With 2048 units per em and a cell of 2288, height 16 gives 14.32, so 14.
// The limit is tested before the sign is turned, as the lowest int32_t has no positive
// counterpart.
int32_t ppemFor(int32_t height, int32_t cellUnits, int32_t upem)
{
    if (height < 0)
        return height < -100000 ? 100000 : -height;
    if (height == 0)
        return 16;
    if (cellUnits <= 0)
        return height;
    const int32_t ppem = MulDiv(upem, height, cellUnits);
    return ppem > 0 ? ppem : 1;
}

class FreeTypeMetrics final : public FontMetrics {
public:
    FreeTypeMetrics(const TLogFont& lf, const ResolvedFile& file, FT_Face face) : face_(face)
    {
        file_ = file.path;
        faceIndex_ = file.index;
        const int32_t upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));

        // FreeType gives the descender as a negative number below the baseline; here it is a
        // positive distance, as in the OS/2 table.
        int64_t winAscent = face->ascender;
        int64_t winDescent = -face->descender;
        // FreeType marks a missing OS/2 table with version 0xFFFF, so a non-null pointer alone is
        // not enough.
        if (os2 && os2->version != 0xFFFF && (os2->usWinAscent + os2->usWinDescent) > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        } else if (hhea) {
            winAscent = hhea->Ascender;
            winDescent = -hhea->Descender;
        }
        ppem_ = ppemFor(lf.Height, static_cast<int32_t>(winAscent + winDescent), upem);
        ppem_ = std::clamp(ppem_, 1, 4000);

        // Ascent and descent are rounded singly and the height is their sum, so the parts always
        // add up. With 1854 and 434 units of 2048 at 11 ppem they are 9.96 and 2.33, giving 10 + 2
        // = 12 and an internal leading of 1.
        metric_.Ascent = scaleUnits(winAscent, ppem_, upem);
        metric_.Descent = scaleUnits(winDescent, ppem_, upem);
        metric_.Height = metric_.Ascent + metric_.Descent;
        metric_.InternalLeading = std::max(0, metric_.Height - ppem_);
        if (hhea) {
            // The part of the line gap that the cell above already covers is taken off. If both
            // cells are 2288 units high, a gap of 67 stays 67, which is 0.52 and so 1 pixel at 16
            // ppem; a much taller cell brings it to 0.
            const int64_t gap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
            metric_.ExternalLeading = std::max(0, scaleUnits(gap, ppem_, upem));
            metric_.MaxCharWidth = scaleUnits(hhea->advance_Width_Max, ppem_, upem);
        }
        metric_.AveCharWidth = os2 && os2->version != 0xFFFF ? std::max(1, scaleUnits(os2->xAvgCharWidth, ppem_, upem))
                                                               : std::max(1, ppem_ / 2);
        metric_.Weight = lf.Weight > 0 ? lf.Weight : FW_NORMAL;
        metric_.Italic = lf.Italic;
        metric_.Underlined = lf.Underline;
        metric_.StruckOut = lf.StrikeOut;
        metric_.CharSet = lf.CharSet;
        if (post) {
            // The position is negative below the baseline in the font; the sign is turned to a
            // distance downwards of at least one pixel.
            underlinePos_ = std::max(1, scaleUnits(-post->underlinePosition, ppem_, upem));
            underlineSize_ = std::max(1, scaleUnits(post->underlineThickness, ppem_, upem));
        }
        if (os2 && os2->version != 0xFFFF) {
            strikeoutPos_ = std::max(1, scaleUnits(os2->yStrikeoutPosition, ppem_, upem));
            strikeoutSize_ = std::max(1, scaleUnits(os2->yStrikeoutSize, ppem_, upem));
        }
        // A bold face made by emboldening a regular file is one pixel wider per glyph.
        extraAdvance_ = (file.embolden && metric_.Weight >= 600) ? 1 : 0;

        // A size of its own lets many metrics objects share one face. If it cannot be made, size_
        // stays null and every width is 0.
        FT_New_Size(face_, &size_);
        for (char32_t ch = 0; ch < low_.size(); ++ch)
            low_[ch] = computeWidth(ch);
        lowKnown_ = true;
    }

    ~FreeTypeMetrics() override
    {
        // The size hangs on a face that other metrics objects use, so freeing it needs the lock.
        std::lock_guard lock(registryMutex());
        if (size_)
            FT_Done_Size(size_);
    }

protected:
    int32_t otherCharWidth(char32_t ch) const override
    {
        // The lock also guards high_, which this const method fills: each character is measured
        // once.
        std::lock_guard lock(registryMutex());
        auto it = high_.find(ch);
        if (it != high_.end())
            return it->second;
        const int32_t w = computeWidth(ch);
        high_[ch] = w;
        return w;
    }

private:
    int32_t computeWidth(char32_t ch) const
    {
        std::lock_guard lock(registryMutex());
        if (!size_)
            return 0;
        // FT_Set_Pixel_Sizes changes the active size of the face; without this call it would
        // change the one another metrics object activated last.
        FT_Activate_Size(size_);
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(ppem_));
        // A character the font lacks gives glyph 0, so it gets the width of the missing-glyph
        // shape.
        const FT_UInt glyph = FT_Get_Char_Index(face_, ch);
        if (FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT) != 0)
            return 0;
        // Advances are in 1/64 pixel; adding 32 rounds to the nearest pixel, so 480 (7.5 pixels)
        // becomes 512 >> 6 = 8.
        return static_cast<int32_t>((face_->glyph->advance.x + 32) >> 6) + extraAdvance_;
    }

    FT_Face face_ = nullptr;
    FT_Size size_ = nullptr;
    int32_t extraAdvance_ = 0;
    mutable std::unordered_map<char32_t, int32_t> high_;
};

// Metrics without a font file, worked out from the height and the given advance. They serve test
// fonts and are also the last resort of get().
class TestFontMetrics final : public FontMetrics {
public:
    TestFontMetrics(const TLogFont& lf, const TestFontSpec& spec) : spec_(spec)
    {
        ppem_ = lf.Height < 0 ? (lf.Height < -100000 ? 100000 : -lf.Height) : lf.Height > 0 ? std::min(lf.Height, 100000) : 16;
        metric_.Height = ppem_;
        // Integer division, with the ascent taking the remainder: a height of 16 splits into
        // descent 3 and ascent 13.
        metric_.Descent = ppem_ / 5;
        metric_.Ascent = ppem_ - metric_.Descent;
        metric_.InternalLeading = 0;
        metric_.ExternalLeading = 0;
        metric_.AveCharWidth = spec.advance;
        metric_.MaxCharWidth = spec.advance;
        metric_.Weight = lf.Weight > 0 ? lf.Weight : FW_NORMAL;
        metric_.Italic = lf.Italic;
        metric_.Underlined = lf.Underline;
        metric_.StruckOut = lf.StrikeOut;
        metric_.CharSet = lf.CharSet;
        file_.clear();
    }

protected:
    int32_t otherCharWidth(char32_t ch) const override
    {
        if (spec_.advanceOf)
            return spec_.advanceOf(ch, ppem_);
        return spec_.advance;
    }

private:
    TestFontSpec spec_;
};

// The face must be in lower case, as get() and dropCachedFace() look it up that way.
struct MetricsKey {
    std::string face;
    int32_t height;
    int32_t weight;
    bool italic;
    auto operator<=>(const MetricsKey&) const = default;
};

std::map<MetricsKey, std::shared_ptr<const FontMetrics>>& metricsCache()
{
    static std::map<MetricsKey, std::shared_ptr<const FontMetrics>> cache;
    return cache;
}

std::map<std::string, TestFontSpec>& testFonts()
{
    static std::map<std::string, TestFontSpec> fonts;
    return fonts;
}

// Starts at 1, so the 0 of a new TFont never matches a real generation.
std::atomic<uint64_t> registryGeneration{1};

// Erasing only gives up the cache's reference: metrics still held elsewhere live on, and their
// holders notice the new generation. The caller must hold the lock.
void dropCachedFace(const std::string& lowerFace)
{
    ++registryGeneration;
    auto& cache = metricsCache();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->first.face == lowerFace)
            it = cache.erase(it);
        else
            ++it;
    }
}

// The face a logical font asks for: GDI weights from 600 up pick the bold file.
int32_t fileWeight(int32_t weight) { return weight >= 600 ? FW_BOLD : FW_NORMAL; }

} // namespace

std::shared_ptr<const FontMetrics> FontMetricsRegistry::get(const TLogFont& font)
{
    std::lock_guard lock(registryMutex());
    const std::string face = lowerAscii(font.FaceName.empty() ? std::string("MS Sans Serif") : font.FaceName);
    const MetricsKey key{face, font.Height, font.Weight, font.Italic != 0};
    auto& cache = metricsCache();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;

    std::shared_ptr<const FontMetrics> metrics;
    auto test = testFonts().find(face);
    if (test != testFonts().end()) {
        metrics = std::make_shared<TestFontMetrics>(font, test->second);
    } else {
        ResolvedFile file = resolveFile(font.FaceName.empty() ? "MS Sans Serif" : font.FaceName,
                                        fileWeight(font.Weight), font.Italic != 0);
        FT_Face ftFace = file.path.empty() ? nullptr : freeType().face(file.path, file.index);
        if (!ftFace) {
            // The fallback is the regular file even for a bold or italic request, while the
            // metrics still report the requested weight and slant.
            file = resolveFile("Liberation Sans", FW_NORMAL, false);
            ftFace = file.path.empty() ? nullptr : freeType().face(file.path, file.index);
        }
        if (ftFace)
            metrics = std::make_shared<FreeTypeMetrics>(font, file, ftFace);
        else
            metrics = std::make_shared<TestFontMetrics>(font, TestFontSpec{});
    }
    // Bounded: a long run with many sizes never grows the cache without limit.
    if (cache.size() > 4096)
        cache.clear();
    // After a clear only this entry is left; metrics in use survive through their shared pointers.
    cache[key] = metrics;
    return metrics;
}

// Read without the lock. Relaxed order is enough, as the number is only compared and the metrics
// themselves are fetched under the lock.
uint64_t FontMetricsRegistry::generation() { return registryGeneration.load(std::memory_order_relaxed); }

void FontMetricsRegistry::installTestFont(const std::string& faceName, const TestFontSpec& spec)
{
    std::lock_guard lock(registryMutex());
    const std::string face = lowerAscii(faceName);
    // The entry is in place before the generation rises, so whoever sees the new number and asks
    // again gets the new font.
    testFonts()[face] = spec;
    dropCachedFace(face);
}

void FontMetricsRegistry::removeTestFont(const std::string& faceName)
{
    std::lock_guard lock(registryMutex());
    const std::string face = lowerAscii(faceName);
    testFonts().erase(face);
    dropCachedFace(face);
}

// Looks only at real files: an installed test font of the same name has no effect here. The path
// is empty when nothing matched.
std::string FontMetricsRegistry::fontFile(const std::string& faceName, int32_t weight, bool italic, int* faceIndex)
{
    std::lock_guard lock(registryMutex());
    const ResolvedFile file = resolveFile(faceName, fileWeight(weight), italic);
    if (faceIndex)
        *faceIndex = file.index;
    return file.path;
}

std::string FontMetricsRegistry::defaultFontFile()
{
    return fontFile("Liberation Sans", FW_NORMAL, false);
}

} // namespace zn
