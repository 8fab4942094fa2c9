// The animated clip list the program never fills: a reader of the program's list, or of any list
// past its entries, gets no entry rather than one outside the list.
#include "media/AnimClipList.h"

#include <gtest/gtest.h>

TEST(AnimClipList, ReadersOfTheEmptyListAndOfIndexesOutsideAListGetNoEntry)
{
    EXPECT_EQ(g_AnimList.GetCount(), 0);
    EXPECT_EQ(g_AnimList.GetCurrent(), nullptr);
    for (int nIndex : {-1, 0, 1})
    {
        SCOPED_TRACE(nIndex);
        EXPECT_EQ(g_AnimList.GetAt(nIndex), nullptr);
    }
    CAnimList list;
    list.Add(CAnimClip());
    EXPECT_EQ(list.GetCurrent(), list.GetAt(0));
    EXPECT_NE(list.GetCurrent(), nullptr);
    list.m_nCurrent = 1;
    EXPECT_EQ(list.GetCurrent(), nullptr) << "the current index past the last entry";
    EXPECT_EQ(list.GetAt(-1), nullptr);
}
