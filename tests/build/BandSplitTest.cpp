// Bands that may split: text objects cut at whole lines and continued on
// the next column or page, objects below moved with them, and the splits
// that could never end (an object taller than an empty page, a line taller
// than it, a page header that leaves no room) ended on a fresh page.
//
// Unless a test says otherwise the band starts at y 200 with the bottom
// limit at 300: the first page has 300 - 200 - 2 = 98 pixels for it, a
// fresh page (top 40) 300 - 40 - 2 = 258.
#include "BandTestSupport.h"

#include <string>
#include <vector>

namespace zn::bandtest {
namespace {

using TextList = std::vector<Text>;

// Lines "L<first>" to "L<last>" at x, one every 15 pixels from y.
TextList Column(int first, int last, int32_t x, int32_t y)
{
    TextList texts;
    for (int i = first; i <= last; ++i, y += 15)
        texts.push_back({"L" + std::to_string(i), x, y});
    return texts;
}

class Splitting : public BandFixture {
protected:
    Splitting()
    {
        SetBottom(300);
        Build().CurY = 200;
    }

    TznBand& SplitBand(int32_t height, bool stretched)
    {
        GiveView(bkMasterData, 0, height);
        TznBand& band = Band(bkMasterData);
        band.AllowSplit = 1;
        band.Stretched = stretched ? 1 : 0;
        return band;
    }
};

TEST_F(Splitting, ABandThatFitsIsDrawnWhole)
{
    TznBand& band = SplitBand(60, false);
    AddMemo(band, 40, 0, 100, 50, Lines(3));
    band.Draw();
    EXPECT_EQ(newPages, 0);
    EXPECT_EQ(Build().CurY, 260);
    EXPECT_EQ(Texts(0), Column(1, 3, 42, 201));
}

TEST_F(Splitting, AStretchedTextIsCutAtWholeLinesAndContinuedOnTheNextPage)
{
    TznBand& band = SplitBand(200, true);
    // 20 lines grow the text to 302 pixels.
    TznMemoView& memo = AddMemo(band, 40, 10, 100, 150, Lines(20));
    memo.Flags = mfStretched;
    band.Draw();

    // 98 - 10 + 1 = 89 pixels hold 5 lines; the other 15 follow at the top.
    EXPECT_EQ(newPages, 1);
    EXPECT_EQ(Texts(0), Column(1, 5, 42, 211));
    EXPECT_EQ(Texts(1), Column(6, 20, 42, 41));
    EXPECT_EQ(Build().CurY, TopY + 15 * 15 + 3);
    EXPECT_EQ(memo.Y, 10);
    EXPECT_EQ(memo.Height, 302);
    EXPECT_EQ(band.Y, 0);
}

TEST_F(Splitting, TheFirstPassMeasuresTheContinuedTextAtItsRemainingHeight)
{
    FirstPass = 1;
    TznBand& band = SplitBand(200, true);
    AddMemo(band, 40, 10, 100, 150, Lines(20)).Flags = mfStretched;
    band.Draw();
    EXPECT_EQ(newPages, 1);
    EXPECT_EQ(Build().CurY, TopY + 15 * 15 + 3); // as in the final pass
    EXPECT_TRUE(Texts(0).empty());
    EXPECT_TRUE(Texts(1).empty());
}

TEST_F(Splitting, AnObjectBelowASplitTextKeepsItsDistanceOnTheNextPage)
{
    TznBand& band = SplitBand(200, true);
    AddMemo(band, 40, 10, 100, 150, Lines(20)).Flags = mfStretched;
    // 10 pixels below the text's design bottom; the text grows by 152.
    AddProbe(band, 40, 170, 50, 20);
    band.Draw();

    // The rest of the text ends at 40 + 226 on the new page (its last line
    // at 251 to 266); the object follows at 40 + 236.
    EXPECT_EQ(Texts(1), Column(6, 20, 42, 41));
    EXPECT_EQ(Rectangles(1), (std::vector<TRect>{{40, 276, 90, 296}}));
    EXPECT_EQ(Build().CurY, TopY + 256);
}

TEST_F(Splitting, ATextExactlyAsHighAsTheSpaceLeftIsSplit)
{
    // A bottom below the available 98 pixels fits; a bottom at 98 does not.
    TznBand& band = SplitBand(120, false);
    AddMemo(band, 40, 0, 100, 97, Lines(6));
    band.Draw();
    EXPECT_EQ(newPages, 0);
    EXPECT_EQ(Build().CurY, 200 + 97);

    Build().CurY = 200;
    band.Objects.front()->Height = 98;
    band.Objects.front()->DesignHeight = 98;
    band.Draw();
    EXPECT_EQ(newPages, 1);
    // All six lines fit in the cut height; the 7 pixels left over are not
    // drawn on the new page.
    EXPECT_EQ(Texts(0).size(), 12u);
    EXPECT_TRUE(Texts(1).empty());
    EXPECT_EQ(Build().CurY, TopY);
}

TEST_F(Splitting, LinesDrawnBeforeTheBreakAreNotDrawnAgainWithTheRestOfTheBox)
{
    // A 150-pixel box whose 6 lines all fit in the 93 pixels cut on the
    // first page: its remaining 59 pixels carry no line.
    TznBand& band = SplitBand(160, false);
    AddMemo(band, 40, 0, 100, 150, Lines(6));
    band.Draw();
    EXPECT_EQ(Texts(0), Column(1, 6, 42, 201));
    EXPECT_TRUE(Texts(1).empty());
}

TEST_F(Splitting, ATextOfWhichNotOneLineFitsMovesWholeWithTheObjectsBelowIt)
{
    TznBand& band = SplitBand(200, false);
    AddProbe(band, 300, 0, 50, 20); // fits on the first page
    AddMemo(band, 40, 90, 100, 40, {"A", "B"});
    AddProbe(band, 40, 140, 50, 20); // 10 pixels below the text
    band.Draw();

    EXPECT_EQ(Rectangles(0), (std::vector<TRect>{{300, 200, 350, 220}}));
    EXPECT_TRUE(Texts(0).empty());
    EXPECT_EQ(Texts(1), (TextList{{"A", 42, 41}, {"B", 42, 56}}));
    EXPECT_EQ(Rectangles(1), (std::vector<TRect>{{40, 90, 90, 110}}));
    EXPECT_EQ(Build().CurY, TopY + 70);
}

TEST_F(Splitting, ATextContinuesInTheNextColumnAndThenOnANewPage)
{
    page->ColumnCount = 2;
    page->ColumnWidth = 300;
    page->ColumnGap = 20;
    Build().ColumnTopY = 100;
    TznBand& band = SplitBand(200, true);
    AddMemo(band, 40, 10, 100, 150, Lines(20)).Flags = mfStretched;
    band.Draw();

    // Column 2 starts at 100: 300 - 100 - 2 = 198 pixels hold 13 more lines.
    EXPECT_EQ(newPages, 1);
    TextList first = Column(1, 5, 42, 211);
    const TextList second = Column(6, 18, 362, 101);
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(Texts(0), first);
    EXPECT_EQ(Texts(1), Column(19, 20, 42, 41));
    EXPECT_EQ(Build().CurY, TopY + 2 * 15 + 3);
}

// --- splits that could never end ------------------------------------------------

TEST_F(Splitting, AnObjectTallerThanAnEmptyPageIsDrawnWholeOnTheFirstFreshPage)
{
    TznBand& band = SplitBand(600, false);
    AddProbe(band, 40, 0, 50, 500);
    band.Draw();
    EXPECT_EQ(newPages, 1);
    EXPECT_TRUE(Rectangles(0).empty());
    EXPECT_EQ(Rectangles(1), (std::vector<TRect>{{40, 40, 90, 540}}));
    EXPECT_EQ(Build().CurY, TopY + 500);
}

TEST_F(Splitting, ATextWhoseLineIsTallerThanAnEmptyPageIsDrawnOnTheFirstFreshPage)
{
    TznBand& band = SplitBand(320, false);
    TznMemoView& memo = AddMemo(band, 40, 0, 100, 300, {"A", "B"});
    memo.Font.SetSize(200);
    band.Draw();
    ASSERT_GT(memo.GetLineHeight(), 258);
    EXPECT_EQ(newPages, 1);
    EXPECT_TRUE(Texts(0).empty());
    // Its box holds one of the two lines.
    EXPECT_EQ(Texts(1), (TextList{{"A", 42, 41}}));
    EXPECT_EQ(Build().CurY, TopY + 300);
}

TEST_F(Splitting, APageHeaderThatLeavesNoRoomEndsTheSplitOnTheFirstFreshPage)
{
    GiveView(bkPageHeader, 0, 400);
    AddMemo(Band(bkPageHeader), 40, 0, 100, 17, {"PH"});
    TznBand& band = SplitBand(200, false);
    // Six of the twelve lines fit on the first page; the header then takes
    // the whole body of the next one, and the rest is drawn below it.
    AddMemo(band, 40, 0, 100, 150, Lines(12));
    band.Draw();

    EXPECT_EQ(newPages, 1);
    EXPECT_EQ(Texts(0), Column(1, 6, 42, 201));
    TextList second{{"PH", 42, 41}};
    const TextList rest = Column(7, 12, 42, 441);
    second.insert(second.end(), rest.begin(), rest.end());
    EXPECT_EQ(Texts(1), second);
    EXPECT_EQ(Build().CurY, 440 + 6 * 15 + 3);
}

} // namespace
} // namespace zn::bandtest
