#pragma once
// What the text-object tests share: a report in report output, the
// 10-pixel test font, a fake run-time band, and the text records of a
// recorded page read back through the record walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineScope.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Report.h"
#include "platform/EmfRecorder.h"
#include "platform/EmfRecords.h"
#include "platform/FontMetrics.h"
#include "platform/Metafile.h"
#include "platform/UnicodeText.h"

namespace zn::memotest {

// Every character of "ZnFixed" is 10 pixels wide.
inline constexpr const char* FixedFont = "ZnFixed";

// What a text object reads of its band, kept by the test.
struct FakeBand {
    bool stretched = false;
    int32_t height = 0;
    int32_t calculatedHeight = 0;
};

inline const FakeBand& AsFake(const TznBand& band) { return reinterpret_cast<const FakeBand&>(band); }
inline TznBand* AsBand(FakeBand& band) { return reinterpret_cast<TznBand*>(&band); }

struct TextItem {
    std::string text;
    TPoint at;
    uint32_t options = 0;
    TRect rect;
    TLogFont font;
    uint32_t color = 0;
    std::vector<int32_t> dx;
};

struct FillItem {
    TRect rect; // left, top, right, bottom
    uint32_t color = 0;
};

struct Recording {
    std::vector<TextItem> texts;
    std::vector<FillItem> fills;
};

// The text records and pattern fills of an EMF, in order.
inline Recording ReadRecording(const std::vector<uint8_t>& bytes)
{
    Recording out;
    emf::Enumerate(bytes, [&](const emf::Record& r, const emf::DcState& state) {
        if (auto text = emf::ReadTextRecord(r)) {
            TextItem item;
            item.text = text->wide ? unicode::Utf16ToUtf8(text->units) : text->bytes;
            item.at = text->reference;
            item.options = text->options;
            item.rect = text->rect;
            item.font = state.font;
            item.color = state.textColor;
            item.dx = text->dx;
            out.texts.push_back(item);
        } else if (r.type == emf::EMR_BITBLT && r.fits(24, 16)) {
            const int32_t x = r.i32(24), y = r.i32(28), cx = r.i32(32), cy = r.i32(36);
            out.fills.push_back({{x, y, x + cx, y + cy}, state.brush.color});
        }
        return true;
    });
    return out;
}

// Engine in report output with a report, the test font installed, and the
// engine flags that a draw reads or writes put back after each test.
class MemoFixture : public ::testing::Test {
protected:
    MemoFixture()
    {
        FontMetricsRegistry::installTestFont(FixedFont);
        report_ = std::make_unique<TznReport>();
        saved_.documentMode = DocumentMode;
        saved_.firstPass = FirstPass;
        saved_.fileVersion = FileVersion;
        saved_.readers = MemoBandReaders;
        DocumentMode = 1;
        FirstPass = 0;
        BuildFailed = 0;
        BuildErrorText.clear();
        CalcMaxBottom = 0;
        CurrentReport = report_.get();
        CurrentView = nullptr;
        CurrentBand = nullptr;
        MemoBandReaders.Stretched = [](const TznBand& b) { return AsFake(b).stretched; };
        MemoBandReaders.Height = [](const TznBand& b) { return AsFake(b).height; };
        MemoBandReaders.CalculatedHeight = [](const TznBand& b) { return AsFake(b).calculatedHeight; };
    }

    ~MemoFixture() override
    {
        DocumentMode = saved_.documentMode;
        FirstPass = saved_.firstPass;
        FileVersion = saved_.fileVersion;
        MemoBandReaders = saved_.readers;
        BuildFailed = 0;
        BuildErrorText.clear();
        CurrentView = nullptr;
        report_.reset();
        FontMetricsRegistry::removeTestFont(FixedFont);
    }

    // A text object of the report in the test font at 10 points (height
    // -13, lines 15 pixels apart), frame width 1 (gaps 2 and 1), no frame.
    std::unique_ptr<TznMemoView> NewMemo(int32_t x, int32_t y, int32_t width, int32_t height,
                                         std::vector<std::string> lines = {})
    {
        auto memo = std::make_unique<TznMemoView>(report_.get());
        memo->Font.SetName(FixedFont);
        memo->X = x;
        memo->Y = y;
        memo->Width = width;
        memo->Height = height;
        memo->DesignHeight = height;
        for (const std::string& line : lines)
            memo->Memo.Add(line);
        return memo;
    }

    // Draws in the given mode on a fresh A4 page and reads it back.
    Recording Record(TznMemoView& memo, uint8_t mode = dmNormal) { return RecordAll({&memo}, {mode}); }

    Recording RecordAll(const std::vector<TznMemoView*>& memos, const std::vector<uint8_t>& modes)
    {
        TMetafile page;
        page.SetWidth(794);
        page.SetHeight(1123);
        {
            TMetafileCanvas canvas(page);
            for (size_t i = 0; i < memos.size(); ++i) {
                memos[i]->DrawMode = modes[i];
                memos[i]->Draw(canvas);
            }
        }
        return ReadRecording(page.Bytes());
    }

    // The texts drawn, in order.
    static std::vector<std::string> Texts(const Recording& r)
    {
        std::vector<std::string> out;
        for (const TextItem& t : r.texts)
            out.push_back(t.text);
        return out;
    }

    EngineScope engine_;
    std::unique_ptr<TznReport> report_;

private:
    struct {
        uint8_t documentMode = 0;
        uint8_t firstPass = 0;
        uint8_t fileVersion = 0;
        TMemoBandReaders readers;
    } saved_;
};

} // namespace zn::memotest
