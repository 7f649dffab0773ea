/*
 * Fixes the behaviour of the string list in its sorted and unsorted modes. Sorting changes the
 * rules: Add chooses the place itself, the duplicates setting decides what happens to an equal
 * string, and calls that name a position for a string raise. Case is ignored unless switched on,
 * which affects order, lookup and duplicates alike. Each string carries an object pointer that has
 * to move with it.
 */
#include "platform/StringList.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace zn {

namespace {

// Copies the strings out in list order so that a whole list can be compared at once.
std::vector<std::string> Lines(const TStringList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

using V = std::vector<std::string>;

} // namespace

TEST(StringList, SortedListIgnoresCaseByDefault)
{
    TStringList list;
    list.SetSorted(true);
    list.Add("b");
    list.Add("ABC");
    list.Add("a");
    // With case ignored "ABC" falls between "a" and "b"; by character codes it would come first.
    EXPECT_EQ(Lines(list), (V{"a", "ABC", "b"}));
    int index = -1;
    EXPECT_TRUE(list.Find("abc", index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.IndexOf("abc"), 1);
    EXPECT_FALSE(list.Find("ab", index));
    EXPECT_EQ(index, 1); // where "ab" would go
    EXPECT_FALSE(list.Find("zz", index));
    // A string beyond the last entry gets the index just past the end, here the count of 3.
    EXPECT_EQ(index, 3);
    EXPECT_EQ(list.IndexOf("zz"), -1);
}

TEST(StringList, DuplicatesOfASortedList)
{
    int first = 1, second = 2;
    TStringList ignore;
    ignore.SetSorted(true);
    EXPECT_EQ(ignore.AddObject("Key", &first), 0);
    EXPECT_EQ(ignore.AddObject("KEY", &second), 0); // already listed: nothing added
    EXPECT_EQ(ignore.Count(), 1);
    // The ignored second call must not replace the object of the existing entry either.
    EXPECT_EQ(ignore.Objects(0), &first);

    TStringList error;
    error.SetSorted(true);
    error.SetDuplicates(Duplicates::dupError);
    error.Add("key");
    try {
        error.Add("KEY");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "String list does not allow duplicates");
    }
    EXPECT_EQ(error.Count(), 1);

    TStringList accept;
    accept.SetSorted(true);
    accept.SetDuplicates(Duplicates::dupAccept);
    accept.AddObject("05", &first);
    accept.AddObject("16", nullptr);
    accept.AddObject("05", &second);
    EXPECT_EQ(Lines(accept), (V{"05", "05", "16"}));
    // Equal strings stay in the order they were added, so the newer "05" lands behind the older
    // one.
    EXPECT_EQ(accept.Objects(0), &first);
    EXPECT_EQ(accept.Objects(1), &second);
    EXPECT_EQ(accept.IndexOf("05"), 0);
}

TEST(StringList, CaseSensitiveSwitch)
{
    TStringList list;
    list.SetSorted(true);
    list.SetCaseSensitive(true);
    list.Add("abc");
    list.Add("ABC");
    EXPECT_EQ(list.Count(), 2);
    // Capitals have lower character codes than small letters.
    EXPECT_EQ(Lines(list), (V{"ABC", "abc"}));
    EXPECT_EQ(list.IndexOf("abc"), 1);
    EXPECT_EQ(list.IndexOf("Abc"), -1);
    list.SetCaseSensitive(false); // re-sorted by the new rule
    // Both entries now equal "Abc", and the first of them is reported.
    EXPECT_EQ(list.IndexOf("Abc"), 0);
}

TEST(StringList, UnsortedListKeepsItsOrder)
{
    TStringList list;
    list.Add("b");
    list.Add("a");
    list.Add("B");
    list.Insert(0, "c");
    EXPECT_EQ(Lines(list), (V{"c", "b", "a", "B"}));
    EXPECT_EQ(list.IndexOf("B"), 1); // first match, case ignored
    list.Delete(1);
    EXPECT_EQ(Lines(list), (V{"c", "a", "B"}));
    list.SetString(0, "x");
    EXPECT_EQ(list.Strings(0), "x");

    // Sorting is stable: equal strings keep their order.
    list.SetSorted(true);
    // From "x", "a", "B" the sort gives this order with case ignored.
    EXPECT_EQ(Lines(list), (V{"a", "B", "x"}));
    TStringList equal;
    equal.Add("b");
    equal.Add("A");
    equal.Add("B");
    equal.Add("a");
    equal.SetSorted(true);
    EXPECT_EQ(Lines(equal), (V{"A", "a", "b", "B"}));
}

TEST(StringList, MisuseRaises)
{
    TStringList list;
    list.Add("a");
    try {
        list.Strings(5);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "List index out of bounds (5)");
    }
    EXPECT_THROW(list.Delete(-1), Exception);
    EXPECT_THROW(list.Insert(3, "x"), Exception);
    // With one entry, index 1 is the last one allowed for an insertion; 3 is past it.
    EXPECT_NO_THROW(list.Insert(1, "x")); // at the end
    list.SetSorted(true);
    // A position or a replacement chosen by the caller could break the sorted order, so both are
    // refused.
    EXPECT_THROW(list.Insert(0, "y"), Exception);
    EXPECT_THROW(list.SetString(0, "y"), Exception);
}

TEST(StringList, TextJoinsWithCrLfAndSplitsAtAnyLineEnd)
{
    TStringList list;
    list.Add("a");
    list.Add("b");
    // The last line gets its line end too.
    EXPECT_EQ(list.Text(), "a\r\nb\r\n");

    // CR LF counts as one line end, a lone CR or LF as one each. A line end closing the text adds
    // no further line, so "\r\n" is one empty line while an empty text has none.
    const struct {
        const char* text;
        V lines;
    } cases[] = {
        {"a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}}, // LF then CR: two line ends
        {"a\r\rb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"x", {"x"}},
    };
    for (const auto& c : cases) {
        // The same list is reused, so lines left from the previous case would show up as a
        // failure.
        list.SetText(c.text);
        EXPECT_EQ(Lines(list), c.lines) << c.text;
    }
}

TEST(StringList, ObjectsFollowTheirStrings)
{
    // Local variables serve as objects, so the list must not try to free them.
    int one = 1, two = 2;
    TStringList list;
    list.AddObject("z", &one);
    list.AddObject("a", &two);
    list.SetSorted(true);
    // "a" sorted to the front and brought its own object along.
    EXPECT_EQ(*list.ObjectAs<int>(0), 2);
    EXPECT_EQ(*list.ObjectAs<int>(1), 1);
    EXPECT_EQ(list.IndexOfObject(&one), 1);
    list.SetObject(0, nullptr);
    EXPECT_EQ(list.Objects(0), nullptr);

    TStringList copy;
    copy.Assign(list);
    // Assign carries over the sorted state as well as the strings.
    EXPECT_TRUE(copy.Sorted());
    EXPECT_EQ(Lines(copy), (V{"a", "z"}));
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
}

} // namespace zn
