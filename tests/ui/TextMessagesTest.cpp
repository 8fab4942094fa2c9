/*
 * Tests a queue of timed text messages and the function that paints one message. A fake speech
 * object records every name passed to SayText and counts queue clears. Update(now, area, dismiss)
 * starts the head message and speaks its sound name, with null giving an empty string. It removes
 * the head once its duration has run or a dismissable message is dismissed. Messages with empty
 * text act as placeholders that yield to waiting messages with text. The painter tests draw into
 * an 812 by 600 surface and measure the extent of the non-black pixels.
 */
#include "ui/TextMessages.h"

#include "platform/dx/Surface.h"
#include "platform/dx/SurfacePng.h"
#include "ui/PanelFont.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
/// Records what the messages ask of the speech object.
class CFakeSpeech : public ITextMessageSpeech
{
public:
    void SayText(const CString& strName) override { said.push_back(strName.Str()); }
    void ClearQueue() override { ++nCleared; }
    std::vector<std::string> said;
    int nCleared = 0;
};

// The area passed to every Update; GetRect reports it once a message has started.
const RECT AREA{0, 0, 812, 570};

// Maps a null head to "(none)" so a failed check prints readable text.
std::string Head(const CTextMessages& q) { return q.GetHeadText() != nullptr ? q.GetHeadText() : "(none)"; }
} // namespace

class TextMessagesTest : public ::testing::Test
{
protected:
    // Every fixture queue speaks through the fake; a queue with no speech set, as in the duration
    // cases, still runs.
    void SetUp() override { m_q.SetSpeech(&m_speech); }
    CTextMessages m_q;
    CFakeSpeech m_speech;
};

TEST_F(TextMessagesTest, PlaceholdersGiveWayOnlyToMessagesWithText)
{
    m_q.AddText("A", nullptr, 2000, 0);
    m_q.AddText("", nullptr, 2000, 0);
    m_q.AddText("B", "B.WAV", 2000, 0);
    // A starts at 1000 with a null sound; 2999 is 1999 ms in, so A stays, and at 3000 its 2000 ms
    // are up.
    m_q.Update(1000, AREA, 0);
    EXPECT_EQ("A", Head(m_q));
    m_q.Update(2999, AREA, 0);
    EXPECT_EQ("A", Head(m_q));
    m_q.Update(3000, AREA, 0);
    EXPECT_EQ("B", Head(m_q)); // the placeholder between them is gone
    EXPECT_EQ((std::vector<std::string>{"", "B.WAV"}), m_speech.said);
    m_q.Update(5000, AREA, 0);
    // Once empty, the start time goes back to 0.
    EXPECT_TRUE(m_q.IsEmpty());
    EXPECT_EQ(0u, m_q.GetStartTime());

    // Two placeholders and nothing else both stay and take their turns.
    m_q.AddText("", nullptr, 10, 0);
    m_q.AddText("", nullptr, 10, 0);
    // The first placeholder starts at 6000; at 6010 it ends and the second starts in the same
    // update, which then ends at 6020.
    m_q.Update(6000, AREA, 0);
    m_q.Update(6010, AREA, 0);
    EXPECT_FALSE(m_q.IsEmpty());
    m_q.Update(6020, AREA, 0);
    EXPECT_TRUE(m_q.IsEmpty());
}

TEST_F(TextMessagesTest, DroppingAStartedPlaceholderLetsTheNewMessageStartAfresh)
{
    // Symptom: the new message inherited the placeholder's start time, never started (no speech,
    // no area) and vanished at once when the placeholder had been shown long enough.
    m_q.AddText("", nullptr, 2000, 0);
    m_q.Update(1000, AREA, 0);
    EXPECT_EQ(1000u, m_q.GetStartTime());
    m_q.AddText("Call The Shot", "CALL.WAV", 2000, 0);
    // Adding a message with text drops the started placeholder at once and clears the start time,
    // so the next Update starts the new message.
    EXPECT_EQ(0u, m_q.GetStartTime());
    m_q.Update(5000, AREA, 0);
    EXPECT_EQ("Call The Shot", Head(m_q));
    EXPECT_EQ(5000u, m_q.GetStartTime());
    EXPECT_EQ("CALL.WAV", m_speech.said.back());
}

TEST_F(TextMessagesTest, DurationsDismissalAndTheClockWrap)
{
    struct SStep
    {
        DWORD dwNow;
        DWORD dwDismiss;
        bool bStillThere;
    };
    struct SCase
    {
        const char* szName;
        DWORD dwDuration;
        DWORD dwDismissable;
        std::vector<SStep> steps;
    };
    // Each step runs one Update and then checks presence. In the wrap case, start is 0xFFFFFF00;
    // at 0x100 the unsigned difference is 0x200 (512 ms), and at 0x6D0 it is 0x7D0, exactly 2000,
    // so the message goes.
    const SCase cases[] = {
        {"zero ends at the next update", 0, 0, {{100, 0, true}, {100, 0, false}}},
        {"zero and dismissed ends in the starting update", 0, 1, {{100, 1, false}}},
        {"forever stays", MESSAGE_FOREVER, 0, {{100, 0, true}, {0xFFFFFFF0u, 1, true}, {50, 1, true}}},
        {"forever dismissable stays until a click",
         MESSAGE_FOREVER,
         1,
         {{100, 0, true}, {900000, 0, true}, {900001, 1, false}}},
        {"dismiss ignored when not dismissable", 2000, 0, {{100, 0, true}, {200, 1, true}, {2100, 0, false}}},
        {"time runs across the clock's wrap", 2000, 0, {{0xFFFFFF00u, 0, true}, {0x100, 0, true}, {0x6D0, 0, false}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CTextMessages q;
        q.AddText("Message", nullptr, c.dwDuration, c.dwDismissable);
        for (const SStep& step : c.steps)
        {
            SCOPED_TRACE(step.dwNow);
            q.Update(step.dwNow, AREA, step.dwDismiss);
            EXPECT_EQ(step.bStillThere, !q.IsEmpty());
        }
    }
}

TEST_F(TextMessagesTest, ClearEmptiesTellsTheSpeechAndAreasFollowTheRules)
{
    m_q.SetRect(0, 0, 100, 100); // ignored while empty
    EXPECT_EQ((RECT{}), m_q.GetRect());
    m_q.AddText("Foul", nullptr, MESSAGE_FOREVER, 0);
    m_q.Update(10, AREA, 0);
    EXPECT_EQ(AREA, m_q.GetRect());
    // Only a change of size replaces the area; 812 by 570 moved by 5 keeps the old one.
    m_q.SetRect(5, 5, 817, 575); // same size: kept
    EXPECT_EQ(AREA, m_q.GetRect());
    m_q.SetRect(0, 0, 640, 480);
    EXPECT_EQ((RECT{0, 0, 640, 480}), m_q.GetRect());
    m_q.Clear();
    EXPECT_TRUE(m_q.IsEmpty());
    EXPECT_EQ(nullptr, m_q.GetHeadText());
    EXPECT_EQ(0u, m_q.GetStartTime());
    // Clear tells the speech to drop its queue exactly once.
    EXPECT_EQ(1, m_speech.nCleared);
    m_q.Update(20, AREA, 1); // nothing to do
    EXPECT_TRUE(m_q.IsEmpty());
}

/// Where a surface has pixels other than black.
RECT InkOf(CDirectDrawSurface& surface, LONG nWidth, LONG nHeight)
{
    RECT ink{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (LONG y = 0; y < nHeight; ++y)
        for (LONG x = 0; x < nWidth; ++x)
            if (surface.GetPixelXrgb(static_cast<DWORD>(x), static_cast<DWORD>(y)) != 0)
                ink = RECT{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                           std::max(ink.bottom, y + 1)};
    return ink;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST(TextMessagePainterTest, LongMessageIsWrappedCentredAndLeavesTheFontAsItWas)
{
    const SurfacePtr pFrame = CDirectDrawSurface::Create(812, 600, MakeRgbPixelFormat(32), DDSCAPS_OFFSCREENPLAIN);
    ASSERT_NE(nullptr, pFrame);
    const RECT panel{0, 0, 812, 600};
    CPanelFont font;
    font.SetHeight(20).SetItalic(1);
    LOGFONT before;
    font.SaveLogFont(before);
    HDC hDC = nullptr;
    ASSERT_EQ(DD_OK, pFrame->GetDC(&hDC));
    // Selects a stock font first so the check after painting shows the painter put the context's
    // font back.
    const HGDIOBJ hFont = SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
    const RECT rcPainted =
        PaintTextMessage(hDC, font, panel,
                         "A message far too long for one line of the box, so that the painter has to break it "
                         "on its word boundaries and centre every line");
    EXPECT_EQ(GetStockObject(ANSI_VAR_FONT), SelectObject(hDC, hFont));
    EXPECT_EQ(OPAQUE, GetBkMode(hDC)); // the context's own mode, back again
    ASSERT_EQ(DD_OK, pFrame->ReleaseDC(hDC));
    LOGFONT after;
    font.SaveLogFont(after);
    // The painter must not alter the CPanelFont it is handed; its LOGFONT is compared byte for
    // byte.
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof(LOGFONT)));

    // Ink: near-white pixels only inside the box, centred within a pixel, on several rows of text,
    // inside the place the painter says it took.
    const RECT ink = InkOf(*pFrame, 812, 600);
    EXPECT_TRUE(Inside(ink, rcPainted));
    EXPECT_GE(ink.left, 40);
    EXPECT_LE(ink.right, 812 - 40);
    // Twice the centre against the width: a sum within 2 of 812 puts the centre of the ink within
    // one pixel of 406.
    EXPECT_LE(std::abs((ink.left + ink.right) - 812), 2);
    EXPECT_LE(std::abs((ink.top + ink.bottom) - 600), 8); // the lines' cells hold some space under the ink
    EXPECT_GT(ink.bottom - ink.top, 20);                  // more than one line of a 20-pixel cell
    const std::filesystem::path dir = VORN_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(SaveSurfaceToPng(*pFrame, (dir / "TextMessagePainter.png").string()));
}

TEST(TextMessagePainterTest, AMessageThatWouldCoverThePictureInTheMiddleGoesJustBelowIt)
{
    const SurfacePtr pFrame = CDirectDrawSurface::Create(812, 600, MakeRgbPixelFormat(32), DDSCAPS_OFFSCREENPLAIN);
    ASSERT_NE(nullptr, pFrame);
    CPanelFont font;
    const RECT rcPicture{306, 270, 506, 330}; // the paused picture's place in the middle
    HDC hDC = nullptr;
    ASSERT_EQ(DD_OK, pFrame->GetDC(&hDC));
    const RECT rcPainted = PaintTextMessage(hDC, font, RECT{0, 0, 812, 600}, "Good luck, Player 1!", rcPicture);
    ASSERT_EQ(DD_OK, pFrame->ReleaseDC(hDC));
    // A box that would overlap the centred picture is moved to start 8 pixels below the picture's
    // bottom.
    EXPECT_EQ(rcPicture.bottom + 8, rcPainted.top);
    const RECT ink = InkOf(*pFrame, 812, 600);
    EXPECT_TRUE(Inside(ink, rcPainted));
    EXPECT_GE(ink.top, rcPicture.bottom);
    EXPECT_LE(std::abs((ink.left + ink.right) - 812), 2) << "still centred across";
    // A picture clear of the middle leaves the message there.
    ASSERT_EQ(DD_OK, pFrame->GetDC(&hDC));
    const RECT rcMiddle = PaintTextMessage(hDC, font, RECT{0, 0, 812, 600}, "Foul!", RECT{0, 0, 100, 40});
    ASSERT_EQ(DD_OK, pFrame->ReleaseDC(hDC));
    // With the picture in a corner, the box stays vertically centred: top plus bottom is within 1
    // of 600.
    EXPECT_LE(std::abs((rcMiddle.top + rcMiddle.bottom) - 600), 1);
}
