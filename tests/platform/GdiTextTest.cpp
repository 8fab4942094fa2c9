/*
 * Checks the text drawing of a GDI layer against the GDI rules it follows, by drawing into the
 * fixture's target and reading back the pixels. Each test gets a device context with a 16-pixel
 * character-height Arial, white text and a transparent background from SetUp. UseFont swaps the
 * selected font, Metrics and Width read font metrics and string extents, and Measure asks DrawText
 * for a DT_CALCRECT box. Most tests clear the target, draw, then compare the inked area from Ink()
 * against a rectangle worked out from those measurements.
 */
#include "platform/GdiFixture.h"
#include "platform/mfc/Bitmap.h"
#include "platform/win32/Gdi.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Builds a font request with the given height, weight and face, the Russian charset and
// antialiased quality. A negative height asks for the character height, a positive one for the
// whole cell. The face name is copied with strncpy to LF_FACESIZE - 1 characters.
LOGFONT Font(LONG lHeight, LONG lWeight = FW_NORMAL, const char* szFace = "Arial")
{
    LOGFONT lf;
    lf.lfHeight = lHeight;
    lf.lfWeight = lWeight;
    lf.lfCharSet = RUSSIAN_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH;
    std::strncpy(lf.lfFaceName, szFace, LF_FACESIZE - 1);
    return lf;
}

constexpr COLORREF WHITE = RGB(255, 255, 255);
} // namespace

class GdiTextTest : public CGdiFixture
{
protected:
    // Each test starts with the -16 font selected, white text, and no background fill, so ink is
    // only the glyphs themselves.
    void SetUp() override
    {
        CGdiFixture::SetUp();
        UseFont(Font(-16));
        SetTextColor(m_hDC, WHITE);
        SetBkMode(m_hDC, TRANSPARENT);
    }

    void TearDown() override
    {
        // Puts the stock font back so m_font is no longer selected in the DC when the fixture
        // releases it.
        SelectObject(m_hDC, GetStockObject(SYSTEM_FONT));
        CGdiFixture::TearDown();
    }

    void UseFont(const LOGFONT& lf)
    {
        // The stock font is selected first because GDI cannot delete a font that is still selected
        // into a DC. Without it, DeleteObject on the previous m_font would fail.
        SelectObject(m_hDC, GetStockObject(SYSTEM_FONT));
        m_font.DeleteObject();
        ASSERT_TRUE(m_font.CreateFontIndirect(&lf));
        SelectObject(m_hDC, m_font);
    }

    TEXTMETRIC Metrics() const
    {
        TEXTMETRIC tm;
        EXPECT_TRUE(GetTextMetrics(m_hDC, &tm));
        return tm;
    }

    LONG Width(const char* szText) const
    {
        SIZE size;
        EXPECT_TRUE(GetTextExtentPoint32(m_hDC, szText, -1, &size));
        return size.cx;
    }

    /// The rectangle DT_CALCRECT gives for a text in a box starting at the origin.
    RECT Measure(const char* szText, UINT nFormat, LONG nBoxWidth = 200)
    {
        RECT rc{0, 0, nBoxWidth, 0};
        DrawText(m_hDC, szText, -1, &rc, nFormat | DT_CALCRECT);
        return rc;
    }

    CFont m_font;
};

TEST_F(GdiTextTest, HeightsFollowGdiRules)
{
    struct SCase
    {
        LONG lHeight;
        LONG lWeight;
    };
    // Covers both signs of height and several weights, including 800, which has no FW_ name here,
    // to check that tmWeight reports the weight asked for.
    const SCase cases[] = {{-12, FW_NORMAL}, {-12, FW_BOLD}, {-16, 800},     {-20, FW_NORMAL},
                           {14, FW_NORMAL},  {20, FW_BOLD},  {38, FW_NORMAL}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "height " << c.lHeight << " weight " << c.lWeight);
        UseFont(Font(c.lHeight, c.lWeight));
        const TEXTMETRIC tm = Metrics();
        // For -16, tmHeight - tmInternalLeading must be 16 and tmHeight is larger. For +14,
        // tmHeight itself must be 14.
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        if (c.lHeight > 0)
            EXPECT_EQ(c.lHeight, tm.tmHeight); // positive: the cell
        else
            EXPECT_EQ(-c.lHeight, tm.tmHeight - tm.tmInternalLeading); // negative: the character
        EXPECT_GT(tm.tmInternalLeading, 0);
        EXPECT_EQ(c.lWeight, tm.tmWeight);
        EXPECT_EQ(RUSSIAN_CHARSET, tm.tmCharSet);
    }
    // A cell of 20 holds a smaller character than a character of 20.
    UseFont(Font(20));
    // A positive height of 20 includes the internal leading, so its glyphs come out smaller and
    // "HHHH" is narrower than with -20.
    const LONG nCell20 = Width("HHHH");
    UseFont(Font(-20));
    EXPECT_LT(nCell20, Width("HHHH"));
}

TEST_F(GdiTextTest, FontDescriptionIsSixtyBytesCopiedBackUnchanged)
{
    LOGFONT lf = Font(-16, 800);
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    // Pre-filled with different values so that a GetObject that copied nothing would fail the
    // memcmp.
    LOGFONT back = Font(99, FW_HEAVY, "Something else");
    // A buffer of exactly 60 bytes gets the whole description back. One byte short, as the next
    // check shows, gets 0 and no copy.
    ASSERT_EQ(60, GetObject(font, 60, &back));
    EXPECT_EQ(0, std::memcmp(&lf, &back, 60));
    EXPECT_EQ(0, GetObject(font, 59, &back));
}

TEST_F(GdiTextTest, EveryFaceNameMapsToOneSansFaceWithBoldAndItalicFaces)
{
    // Width under the SetUp font, whose face is Arial. Each other face, an unknown name and an
    // empty name must give exactly this width.
    const LONG nArial = Width("The quick brown fox");
    for (const char* szFace : {"MS Sans Serif", "No Such Face", ""})
    {
        SCOPED_TRACE(szFace);
        UseFont(Font(-16, FW_NORMAL, szFace));
        EXPECT_EQ(nArial, Width("The quick brown fox"));
    }
    // The face a font draws with is named as such, whatever name it was asked for.
    char szFace[LF_FACESIZE] = {};
    // The return is the full name length, 15. With a 4-byte buffer it is still 15, while the text
    // is cut to three characters plus the terminator.
    EXPECT_EQ(15, GetTextFace(m_hDC, sizeof(szFace), szFace));
    EXPECT_STREQ("Liberation Sans", szFace);
    EXPECT_EQ(15, GetTextFace(m_hDC, 4, szFace));
    EXPECT_STREQ("Lib", szFace);
    EXPECT_EQ(96, GetDeviceCaps(m_hDC, LOGPIXELSY));
    // Semibold is expected to be wider than normal. For italic only a nonzero width is checked.
    UseFont(Font(-16, FW_SEMIBOLD));
    EXPECT_GT(Width("The quick brown fox"), nArial);
    LOGFONT italic = Font(-16);
    italic.lfItalic = 1;
    UseFont(italic);
    EXPECT_GT(Width("The quick brown fox"), 0);
}

TEST_F(GdiTextTest, InkLiesInsideTheMeasuredRectangle)
{
    struct SCase
    {
        const char* szName;
        const char* szText;
        UINT nFormat;
        LONG nLines;
    };
    // The line counts are for a 150-pixel box. A trailing break adds no extra line, and a word
    // wider than the box gets a line of its own.
    const SCase cases[] = {
        {"one line", "Call The Shot", DT_SINGLELINE, 1},
        {"line breaks", "First line\nSecond\r\nThird", 0, 3},
        {"trailing break", "Only one\n", 0, 1},
        {"word wrap", "the quick brown fox jumps over the lazy dog again and again", DT_WORDBREAK, 3},
        {"word wider than the box", "Incomprehensibilities go", DT_WORDBREAK, 2},
        {"single line ignores breaks", "a\nb", DT_SINGLELINE, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        Clear();
        RECT rc = Measure(c.szText, c.nFormat, 150);
        // The measured height must be whole lines, for example 3 lines with a tmHeight of 19
        // giving 57.
        EXPECT_EQ(c.nLines * Metrics().tmHeight, rc.bottom - rc.top);
        // Shifts the measured box 20 right and 10 down, so ink that spilled left of or above the
        // box would show on the target.
        rc = RECT{rc.left + 20, rc.top + 10, rc.right + 20, rc.bottom + 10};
        DrawText(m_hDC, c.szText, -1, &rc, c.nFormat);
        const SInk ink = Ink();
        ASSERT_FALSE(ink.Empty());
        EXPECT_TRUE(Inside(ink.rc, rc)) << "ink " << ink.rc.left << "," << ink.rc.top << "," << ink.rc.right << ","
                                        << ink.rc.bottom;
    }
    // With a 20-pixel box the word cannot be broken, so DT_CALCRECT widens right past 20 instead.
    EXPECT_GT(Measure("Incomprehensibilities", DT_WORDBREAK, 20).right, 20); // a long word widens the box
    // An empty string measures as an all-zero rectangle, even though the box asked for was 200
    // wide.
    EXPECT_EQ((RECT{0, 0, 0, 0}), Measure("", DT_WORDBREAK));
}

TEST_F(GdiTextTest, PlacementCentresAndAlignsWithinOnePixel)
{
    const RECT box{10, 10, 190, 90};
    struct SCase
    {
        const char* szName;
        UINT nFormat;
    };
    const SCase cases[] = {{"centred", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
                           {"right bottom", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE},
                           {"vcenter without single line stays on top", DT_CENTER | DT_VCENTER}};
    // Width and height of "HOH" as a single line, used to predict the cell each format places it
    // in.
    const RECT measured = Measure("HOH", DT_SINGLELINE);
    const LONG w = measured.right, h = measured.bottom;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        Clear();
        RECT rc = box;
        const int nHeight = DrawText(m_hDC, "HOH", -1, &rc, c.nFormat);
        const SInk ink = Ink();
        ASSERT_FALSE(ink.Empty());
        // The cell the text was placed in, from the formatting rules.
        LONG x = box.left, y = box.top;
        if (c.nFormat & DT_CENTER)
            x = box.left + (box.right - box.left - w) / 2;
        if (c.nFormat & DT_RIGHT)
            x = box.right - w;
        // DT_VCENTER and DT_BOTTOM only take effect with DT_SINGLELINE. The third case therefore
        // keeps y at box.top.
        if ((c.nFormat & DT_SINGLELINE) && (c.nFormat & DT_VCENTER))
            y = box.top + (box.bottom - box.top - h) / 2;
        if ((c.nFormat & DT_SINGLELINE) && (c.nFormat & DT_BOTTOM))
            y = box.bottom - h;
        EXPECT_TRUE(Inside(ink.rc, RECT{x, y, x + w, y + h}));
        // DrawText returns the bottom of the text measured from the box top. For top alignment
        // that is just h.
        EXPECT_EQ(y + h - box.top, nHeight);
        if (c.nFormat & DT_CENTER)
        {
            // Compares the sums of the two edges, which are twice the centres. A difference of 2
            // is therefore 1 pixel.
            EXPECT_LE(std::abs((ink.rc.left + ink.rc.right) - (box.left + box.right)), 2); // within 1 px
        }
    }
}

TEST_F(GdiTextTest, TextIsClippedToItsRectangleUnlessNoClip)
{
    // Only 20 pixels wide, so the string must be cut at 40 unless DT_NOCLIP lets it run on.
    RECT rc{20, 20, 40, 30};
    DrawText(m_hDC, "A long line of text", -1, &rc, DT_SINGLELINE);
    EXPECT_TRUE(Inside(Ink().rc, rc));
    Clear();
    DrawText(m_hDC, "A long line of text", -1, &rc, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(Ink().rc.right, 40);
}

TEST_F(GdiTextTest, CoverageBlendsInTheTextColourAndOpaqueModeFillsTheCell)
{
    // 250 rather than 255, so fully covered pixels (0xFAFAFA) can be told apart from partly
    // covered ones.
    SetTextColor(m_hDC, RGB(250, 250, 250));
    TextOut(m_hDC, 10, 10, "Soft edges", -1);
    int nFull = 0, nPartial = 0;
    for (LONG y = 0; y < 100; ++y)
        for (LONG x = 0; x < 200; ++x)
        {
            const DWORD p = Pixel(x, y);
            nFull += p == 0xFAFAFA;
            nPartial += p != 0 && p != 0xFAFAFA;
            // Grey text on black keeps every pixel grey, so the low and high colour bytes must
            // match.
            EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF); // grey on black: the colour's own hue
        }
    EXPECT_GT(nFull, 0);
    EXPECT_GT(nPartial, 0);

    Clear();
    SetBkMode(m_hDC, OPAQUE);
    SetBkColor(m_hDC, RGB(0, 0, 255));
    TextOut(m_hDC, 10, 10, "Box", -1);
    // In OPAQUE mode the background fills the whole text cell, Width("Box") wide and tmHeight
    // tall, starting at the output point.
    EXPECT_EQ((RECT{10, 10, 10 + Width("Box"), 10 + Metrics().tmHeight}), Ink().rc);
    // The blue background reads as 0x0000FF: Pixel reports blue in the low byte, the reverse of
    // COLORREF's order.
    EXPECT_EQ(0x0000FFu, Pixel(10, 10));
}

TEST_F(GdiTextTest, BadUtf8BytesDrawAsReplacementGlyphs)
{
    struct SCase
    {
        const char* szName;
        const char* szText;
    };
    const SCase cases[] = {{"stray continuation", "\x80"}, {"invalid byte", "\xFF"},
                           {"cut short", "\xE2\x82"},      {"overlong", "\xC0\xAF"},
                           {"surrogate", "\xED\xA0\x80"},  {"beyond the range", "\xF5\x80\x80\x80"}};
    const LONG nOne = Width("\xEF\xBF\xBD"); // U+FFFD itself
    ASSERT_GT(nOne, 0);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        Clear();
        // Each byte that does not decode stands for one replacement glyph.
        EXPECT_EQ(nOne * static_cast<LONG>(std::strlen(c.szText)), Width(c.szText));
        TextOut(m_hDC, 10, 10, c.szText, -1);
        EXPECT_FALSE(Ink().Empty());
    }
    // A well-formed two-byte sequence counts as one character, so the widths simply add.
    EXPECT_EQ(Width("e") + Width("\xC3\xA9"), Width("e\xC3\xA9")); // a valid two-byte character
}

TEST_F(GdiTextTest, PrefixesUnderlineTheirCharacterUnlessTurnedOff)
{
    // A single & is dropped from the measure and "&&" shows as one &. DT_NOPREFIX keeps the & as
    // text.
    EXPECT_EQ(Width("File"), Measure("&File", DT_SINGLELINE).right);
    EXPECT_EQ(Width("&"), Measure("&&", DT_SINGLELINE).right);
    EXPECT_EQ(Width("&File"), Measure("&File", DT_SINGLELINE | DT_NOPREFIX).right);
    RECT rc{10, 10, 190, 60};
    DrawText(m_hDC, "&File", -1, &rc, DT_SINGLELINE);
    const SInk withLine = Ink();
    Clear();
    DrawText(m_hDC, "&File", -1, &rc, DT_SINGLELINE | DT_HIDEPREFIX);
    // DT_HIDEPREFIX draws no underline, so it leaves fewer pixels and a higher bottom edge.
    EXPECT_GT(withLine.nPixels, Ink().nPixels);
    EXPECT_GT(withLine.rc.bottom, Ink().rc.bottom); // the line sits under the baseline
}

TEST_F(GdiTextTest, EllipsesShortenLinesToTheirBox)
{
    // DT_MODIFYSTRING writes the shortened text back into this buffer, so it must be writable.
    char path[64 + 4] = "C:\\Games\\Vorn\\Saved games\\Long match.sav";
    // The box is just wide enough for the shortened form with the folder part elided, plus 2
    // pixels.
    RECT rc{0, 0, Width("C:\\Ga...\\Long match.sav") + 2, 20};
    DrawText(m_hDC, path, -1, &rc, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
    const std::string shortened = path;
    EXPECT_NE(std::string::npos, shortened.find("..."));
    // Path ellipsis keeps the last component whole: these 15 characters are the backslash and the
    // file name.
    EXPECT_EQ(std::string("\\Long match.sav"), shortened.substr(shortened.size() - 15));
    EXPECT_LE(Width(path), rc.right);

    RECT end{0, 0, 60, 20};
    // With end ellipsis the measured right is held at the box's 60 rather than the full text
    // width.
    EXPECT_EQ(60, Measure("A text far too long for its box", DT_SINGLELINE | DT_END_ELLIPSIS, 60).right);
    Clear();
    // DT_NOCLIP is set so that any overrun would show. Ink ending by 61 proves the ellipsis, not
    // clipping, kept the text in.
    DrawText(m_hDC, "A text far too long for its box", -1, &end, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    EXPECT_LE(Ink().rc.right, 61);
}

TEST_F(GdiTextTest, TextOnAMemoryBitmapAsTheBallNumeralsUseIt)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(m_hDC, 32, 32));
    // The memory DC draws into its own 32x32 bitmap. The result is copied onto the fixture's
    // target so Ink() can read it.
    const HDC hMemory = CreateCompatibleDC(nullptr);
    const HGDIOBJ hOldBitmap = SelectObject(hMemory, bitmap);
    SelectObject(hMemory, m_font);
    SetTextColor(hMemory, WHITE);
    SetBkMode(hMemory, TRANSPARENT);
    RECT rc{0, 0, 32, 32};
    DrawText(hMemory, "15", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    BitBlt(m_hDC, 0, 0, 32, 32, hMemory, 0, 0, SRCCOPY);
    const SInk ink = Ink();
    ASSERT_FALSE(ink.Empty());
    // Edge sums against 32 check the centring: within 1 pixel across, and within 2 down.
    EXPECT_LE(std::abs(ink.rc.left + ink.rc.right - 32), 2);
    EXPECT_LE(std::abs(ink.rc.top + ink.rc.bottom - 32), 4); // digits sit a little high in their cell
    // The original bitmap goes back into the DC before it is deleted.
    SelectObject(hMemory, hOldBitmap);
    DeleteDC(hMemory);
}

TEST_F(GdiTextTest, SampleSheetForAPersonToLookAt)
{
    // Renders a sheet for a person to inspect through SaveFrame and asserts nothing. It covers the
    // weights, a positive height, a bad byte and an accented character.
    MakeTarget(400, 160);
    SetTextColor(m_hDC, RGB(235, 235, 133));
    SetBkMode(m_hDC, TRANSPARENT);
    const struct
    {
        LOGFONT lf;
        const char* szText;
    } rows[] = {{Font(-12), "Normal 12: The quick brown fox 0123456789"},
                {Font(-12, FW_BOLD), "Bold 12: Call The Shot"},
                {Font(-16, 800), "Heavy 16: Player 1's Turn  8 / 71"},
                {Font(20, FW_BOLD), "Message +20: GAME OVER!"},
                {Font(-20), "Italic? no; bad byte: \xFF, accent: \xC3\xA9"}};
    LONG y = 4;
    for (const auto& row : rows)
    {
        UseFont(row.lf);
        SetTextColor(m_hDC, RGB(235, 235, 133));
        SetBkMode(m_hDC, TRANSPARENT);
        TextOut(m_hDC, 6, y, row.szText, -1);
        // Each row starts tmHeight + 4 below the previous one, measured with that row's font.
        y += Metrics().tmHeight + 4;
    }
    SaveFrame();
}
