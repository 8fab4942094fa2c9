/*
 * Turns the line-based dialog template text into an SDialogTemplate and converts its dialog units
 * to pixels. ParseDialogTemplate splits the text into lines and Tokenize cuts each line into
 * tokens. ParseStatement then acts on the first word and passes the operands to ParseControl,
 * ParseRect and ParseNumber. The bDialogSeen flag is carried across lines so that the dialog line
 * comes first and only once. DialogBaseUnits measures a font on a memory device context, and
 * DialogUnitsToPixels scales template rectangles by those units.
 */
#include "platform/win32/DialogTemplate.h"

#include "platform/win32/Gdi.h"

#include <array>
#include <charconv>
#include <utility>

namespace
{
// bQuoted keeps quoted text apart from bare words, so a quoted "5" is never taken as a number,
// flag or statement word.
struct SToken
{
    std::string strText;
    bool bQuoted = false;
};

// Cuts a line at blanks; a token in double quotes keeps its blanks and takes \" and \\ escapes.
bool Tokenize(std::string_view line, std::vector<SToken>& aTokens, std::string& strError)
{
    std::size_t i = 0;
    while (i < line.size())
    {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')
        {
            ++i;
            continue;
        }
        SToken token;
        if (line[i] != '"')
        {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                token.strText += line[i++];
            aTokens.push_back(std::move(token));
            continue;
        }
        token.bQuoted = true;
        // The opening quote is skipped; a backslash makes the next character literal, so the token
        // "a \"b\"" yields the text a "b". A backslash at the very end of the line is kept, and
        // the loop then reports the quote as unclosed.
        for (++i;; ++i)
        {
            if (i >= line.size())
            {
                strError = "a text in quotes is not closed";
                return false;
            }
            if (line[i] == '"')
                break;
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            token.strText += line[i];
        }
        // Skips the closing quote; no blank is needed after it, so "a"b gives the quoted token a
        // and the bare token b.
        ++i;
        aTokens.push_back(std::move(token));
    }
    return true;
}

bool ParseNumber(const SToken& token, int nMin, int nMax, int& nValue)
{
    const char* pEnd = token.strText.data() + token.strText.size();
    const auto [p, ec] = std::from_chars(token.strText.data(), pEnd, nValue);
    // The whole token must be consumed: "12x" fails because p stops before pEnd. A quoted token is
    // refused even if it is all digits. The range is inclusive, and "-1" is refused wherever nMin
    // is 0.
    return !token.bQuoted && ec == std::errc{} && p == pEnd && nValue >= nMin && nValue <= nMax;
}

// Four numbers from aTokens[nFirst] on: x, y, width, height, as a rectangle.
bool ParseRect(const std::vector<SToken>& aTokens, std::size_t nFirst, RECT& rc)
{
    std::array<int, 4> an{};
    for (std::size_t i = 0; i < an.size(); ++i)
        if (nFirst + i >= aTokens.size() || !ParseNumber(aTokens[nFirst + i], 0, 32767, an[i]))
            return false;
    // Width and height become right and bottom: 10 20 30 40 gives {10, 20, 40, 60}. Each value is
    // capped at 32767, so a sum stays within 65534.
    rc = RECT{an[0], an[1], an[0] + an[2], an[1] + an[3]};
    return true;
}

bool ParseControlKind(const std::string& strKind, EDialogControl& eKind)
{
    static constexpr std::array<std::pair<const char*, EDialogControl>, 7> s_aKinds = {{
        {"static", EDialogControl::Static},
        {"push", EDialogControl::PushButton},
        {"default", EDialogControl::DefaultButton},
        {"check", EDialogControl::CheckBox},
        {"ownerbutton", EDialogControl::OwnerDrawButton},
        {"edit", EDialogControl::Edit},
        {"listbox", EDialogControl::ListBox},
    }};
    // The match is exact and case-sensitive, so "Push" is an unknown kind.
    for (const auto& [szName, eValue] : s_aKinds)
        if (strKind == szName)
        {
            eKind = eValue;
            return true;
        }
    return false;
}

bool ParseFlag(const std::string& strFlag, SDialogControlTemplate& control)
{
    // A repeated flag simply sets its field again.
    if (strFlag == "tabstop")
        control.bTabStop = true;
    else if (strFlag == "disabled")
        control.bDisabled = true;
    else if (strFlag == "hidden")
        control.bHidden = true;
    else
        return false;
    return true;
}

bool ParseControl(const std::vector<SToken>& aTokens, SDialogControlTemplate& control, std::string& strError)
{
    // Seven tokens is the minimum: the word control, the kind, the id and four rectangle numbers.
    if (aTokens.size() < 7 || !ParseControlKind(aTokens[1].strText, control.eKind) ||
        !ParseNumber(aTokens[2], 0, 65535, control.nId) || !ParseRect(aTokens, 3, control.rcUnits))
    {
        strError = "write a control as: control <kind> <id> <x> <y> <width> <height> [\"text\"] [flag...]";
        return false;
    }
    std::size_t i = 7;
    // Text is taken only as the eighth token and only when quoted; a quoted token after that fails
    // below as an unknown flag.
    if (i < aTokens.size() && aTokens[i].bQuoted)
        control.strText = aTokens[i++].strText;
    for (; i < aTokens.size(); ++i)
        if (aTokens[i].bQuoted || !ParseFlag(aTokens[i].strText, control))
        {
            strError = "unknown control flag '" + aTokens[i].strText + "'";
            return false;
        }
    return true;
}

bool ParseStatement(const std::vector<SToken>& aTokens, SDialogTemplate& dialogTemplate, bool& bDialogSeen,
                    std::string& strError)
{
    // The caller passes only lines whose first token is bare and not a comment, so aTokens[0]
    // exists here.
    const std::string& strWord = aTokens[0].strText;
    if (strWord == "dialog")
    {
        if (bDialogSeen || aTokens.size() != 5 || !ParseRect(aTokens, 1, dialogTemplate.rcUnits))
        {
            strError = "write the dialog once, as: dialog <x> <y> <width> <height>";
            return false;
        }
        bDialogSeen = true;
        return true;
    }
    if (!bDialogSeen)
    {
        strError = "the dialog line comes first";
        return false;
    }
    // caption or titlebar with the wrong operands falls through to "unknown statement". A second
    // caption or font line overwrites the first.
    if (strWord == "caption" && aTokens.size() == 2 && aTokens[1].bQuoted)
    {
        dialogTemplate.strCaption = aTokens[1].strText;
        return true;
    }
    if (strWord == "titlebar" && aTokens.size() == 1)
    {
        dialogTemplate.bTitleBar = true;
        return true;
    }
    if (strWord == "font")
    {
        if (aTokens.size() != 3 || !ParseNumber(aTokens[1], 1, 72, dialogTemplate.nPointSize) || !aTokens[2].bQuoted ||
            aTokens[2].strText.empty())
        {
            strError = "write the font as: font <points 1..72> \"face\"";
            return false;
        }
        dialogTemplate.strFace = aTokens[2].strText;
        return true;
    }
    if (strWord == "control")
    {
        SDialogControlTemplate control;
        if (!ParseControl(aTokens, control, strError))
            return false;
        dialogTemplate.aControls.push_back(std::move(control));
        return true;
    }
    strError = "unknown statement '" + strWord + "'";
    return false;
}
} // namespace

bool ParseDialogTemplate(std::string_view text, SDialogTemplate& dialogTemplate, std::string& strError)
{
    // Resets the output so earlier contents never leak in; on failure it keeps whatever was parsed
    // before the bad line.
    dialogTemplate = SDialogTemplate{};
    bool bDialogSeen = false;
    int nLine = 0;
    while (!text.empty())
    {
        const std::size_t nEnd = text.find('\n');
        const std::string_view line = text.substr(0, nEnd);
        // A last line without '\n' is still parsed, and a trailing '\n' ends the loop without an
        // extra empty line. Tokenize treats '\r' as a blank, so CRLF text parses the same way.
        text = nEnd == std::string_view::npos ? std::string_view{} : text.substr(nEnd + 1);
        ++nLine;
        std::vector<SToken> aTokens;
        std::string strWhat;
        // Lines with no tokens, or whose first token starts with ';', are skipped.
        if (!Tokenize(line, aTokens, strWhat) ||
            (!aTokens.empty() && !aTokens[0].bQuoted && !aTokens[0].strText.starts_with(';') &&
             !ParseStatement(aTokens, dialogTemplate, bDialogSeen, strWhat)))
        {
            strError = "line " + std::to_string(nLine) + ": " + strWhat;
            return false;
        }
    }
    // ParseNumber accepts only 1..72 for points, so a size of 0 means no font line was seen.
    if (!bDialogSeen || dialogTemplate.nPointSize == 0)
    {
        strError = bDialogSeen ? "the template has no font" : "the template has no dialog line";
        return false;
    }
    return true;
}

SIZE DialogBaseUnits(int nPointSize, const std::string& strFace)
{
    HDC hDC = CreateCompatibleDC(nullptr);
    // For 8 points, (768 + 36) / 72 = 11, so the font is asked for a character height of 11
    // pixels.
    const int nHeight = -((nPointSize * 96 + 36) / 72); // points at 96 dots per inch, as an em height
    HFONT hFont = CreateFont(nHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, strFace.c_str());
    HGDIOBJ hOld = SelectObject(hDC, hFont);
    static constexpr char s_szLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE letters;
    GetTextExtentPoint32(hDC, s_szLetters, 52, &letters);
    TEXTMETRIC metrics;
    GetTextMetrics(hDC, &metrics);
    // The old object is selected back before the font is deleted, so the font is not in use when
    // it goes.
    SelectObject(hDC, hOld);
    DeleteObject(hFont);
    DeleteDC(hDC);
    // letters.cx / 26 is twice the average width, truncated, and (+1) / 2 rounds it. For cx = 330:
    // 330 / 26 = 12, and 13 / 2 = 6.
    return SIZE{(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

LONG GetDialogBaseUnits()
{
    constexpr int DESKTOP_DIALOG_POINTS = 8;
    const SIZE base = DialogBaseUnits(DESKTOP_DIALOG_POINTS, "MS Sans Serif");
    // The width goes in the low word and the height in the high word.
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy)));
}

RECT DialogUnitsToPixels(const RECT& rcUnits, SIZE base)
{
    // Multiplying before dividing keeps precision, and the result truncates. With base {6, 13}, x
    // = 10 gives 15 and y = 20 gives 260 / 8 = 32.
    const auto x = [&](LONG n) { return static_cast<LONG>(n * base.cx / 4); };
    const auto y = [&](LONG n) { return static_cast<LONG>(n * base.cy / 8); };
    return RECT{x(rcUnits.left), y(rcUnits.top), x(rcUnits.right), y(rcUnits.bottom)};
}
