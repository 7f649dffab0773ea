// The export-filter interface, its class references and the registry.
#include "export/ExportFilter.h"
#include "export/RichExportFilter.h"

#include "platform/Exception.h"
#include "platform/Font.h"
#include "platform/Stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zn {
namespace {

// Each test starts and ends with an empty registry.
class FilterRegistryTest : public ::testing::Test {
protected:
    // FilterCount and FilterRegistry are global, so entries from one test would shift the indexes
    // and counts that the next one checks.
    void SetUp() override { ReleaseExportFilters(); }
    void TearDown() override { ReleaseExportFilters(); }
};

// A filter of the tests' own, registered under a second class reference.
class CountingFilter : public TznExportFilter {
public:
    using TznExportFilter::TznExportFilter;
    static const TznExportFilterClass& Class()
    {
        // The filter inherits all its behaviour. Only this reference, with its own name and
        // factory, sets it apart from the base class in the registry.
        static const TznExportFilterClass filterClass{
            "CountingFilter", [](TStream* stream) -> std::unique_ptr<TznExportFilter> {
                return std::make_unique<CountingFilter>(stream);
            }};
        return filterClass;
    }
};

TEST(ExportFilterTest, BaseFilterMadeThroughItsClassConfirmsAndWritesNothing)
{
    TMemoryStream stream;
    std::unique_ptr<TznExportFilter> filter = TznExportFilter::Class().Create(&stream);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->Stream, &stream);
    EXPECT_EQ(filter->Report, nullptr);
    EXPECT_TRUE(filter->FileName.empty());

    TFont font;
    EXPECT_TRUE(filter->ConfirmOptions());
    for (int page = 0; page < 3; ++page) {
        filter->StartPage(794, 1123);
        filter->WriteText(10, 20, "testo", font);
        filter->FinishPage();
    }
    filter->FinishDocument();
    filter->Reserved();
    filter->Close();
    // Destroyed before the size is checked, so that a write from the destructor would be noticed
    // too.
    filter.reset();
    EXPECT_EQ(stream.Size(), 0);
}

TEST(ExportFilterTest, ClassReferencesMakeTheirOwnClasses)
{
    TMemoryStream stream;
    std::unique_ptr<TznExportFilter> rich = TznRichExportFilter::Class().Create(&stream);
    // The factory returns a pointer to the base class, so the cast is what proves which class was
    // really made.
    EXPECT_NE(dynamic_cast<TznRichExportFilter*>(rich.get()), nullptr);
    EXPECT_EQ(rich->Stream, &stream);
    EXPECT_EQ(TznRichExportFilter::Class().ClassName, "TznRichExportFilter");

    EXPECT_FALSE(TznRichExportFilter::Class() == TznExportFilter::Class());
    // Class() is static and would be inherited. A filter that did not define its own would hand
    // out the base reference and compare equal here.
    EXPECT_FALSE(CountingFilter::Class() == TznExportFilter::Class());
}

TEST_F(FilterRegistryTest, EntriesKeepRegistrationOrderAndDuplicates)
{
    EXPECT_EQ(FilterCount, 0);
    RegisterExportFilter(CountingFilter::Class(), "Primo", "*.one");
    RegisterExportFilter(TznExportFilter::Class(), "Secondo", "*.two");
    // The same class as the first entry. It gets a slot of its own with its own text and mask, and
    // neither replaces the first nor merges with it.
    RegisterExportFilter(CountingFilter::Class(), "Terzo", "*.three");
    ASSERT_EQ(FilterCount, 3);
    EXPECT_TRUE(FilterRegistry[0].FilterClass == CountingFilter::Class());
    EXPECT_EQ(FilterRegistry[0].Description, "Primo");
    EXPECT_EQ(FilterRegistry[0].FileMask, "*.one");
    EXPECT_TRUE(FilterRegistry[1].FilterClass == TznExportFilter::Class());
    EXPECT_EQ(FilterRegistry[1].Description, "Secondo");
    EXPECT_TRUE(FilterRegistry[2].FilterClass == CountingFilter::Class());
    EXPECT_EQ(FilterRegistry[2].FileMask, "*.three");
}

TEST_F(FilterRegistryTest, A33rdFilterIsRefusedAndTheRegistryStaysAsItWas)
{
    // Fills indexes 0 to 31, the full capacity, so the next registration is the first one that has
    // no slot.
    for (int i = 0; i < 32; ++i)
        RegisterExportFilter(CountingFilter::Class(), "Filtro " + std::to_string(i), "*.f" + std::to_string(i));
    ASSERT_EQ(FilterCount, 32);
    EXPECT_THROW(RegisterExportFilter(TznExportFilter::Class(), "Di troppo", "*.x"), Exception);
    EXPECT_EQ(FilterCount, 32);
    // The last slot still holds its own entry, so the refused registration neither overwrote it
    // nor raised the count.
    EXPECT_EQ(FilterRegistry[31].Description, "Filtro 31");
    EXPECT_EQ(FilterRegistry[31].FileMask, "*.f31");
    EXPECT_TRUE(FilterRegistry[31].FilterClass == CountingFilter::Class());
}

TEST_F(FilterRegistryTest, RtfModuleRegistersItsFilterOnce)
{
    InstallRtfExportModule();
    // A second installation must add nothing, because the registry itself accepts duplicates and
    // the filter would be listed twice.
    InstallRtfExportModule();
    ASSERT_EQ(FilterCount, 1);
    EXPECT_TRUE(FilterRegistry[0].FilterClass == TznRichExportFilter::Class());
    EXPECT_EQ(FilterRegistry[0].Description, "File RTF - Word compatibile (*.rtf)");
    EXPECT_EQ(FilterRegistry[0].FileMask, "*.rtf");
}

TEST_F(FilterRegistryTest, ReleasedRegistryIsEmptyAndTheModuleMayStartAgain)
{
    InstallRtfExportModule();
    // Releasing also lets the RTF module register again. Otherwise the second installation below
    // would be ignored like a repeated one.
    ReleaseExportFilters();
    EXPECT_EQ(FilterCount, 0);
    EXPECT_TRUE(FilterRegistry[0].Description.empty());
    // Released slots are reset as well as uncounted. Such an entry has no factory, so code must
    // stay below FilterCount before it calls Create.
    EXPECT_EQ(FilterRegistry[0].FilterClass.Create, nullptr);
    InstallRtfExportModule();
    EXPECT_EQ(FilterCount, 1);
    EXPECT_EQ(FilterRegistry[0].Description, "File RTF - Word compatibile (*.rtf)");
}

} // namespace
} // namespace zn
