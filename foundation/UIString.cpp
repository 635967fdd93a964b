/*
 * Turns keys into display text. The shared string map gives the text for a key, or the key itself
 * when it is missing; references to other keys are expanded, and placeholders are then filled from
 * the caller's values and the application-wide table. The map and the table both come from the
 * SingletonClass instance, so a change there affects later lookups.
 */
#include "UIString.h"
#include "SingletonClass.h"

namespace
{
// Nesting depth and total count of key references one lookup expands; references
// beyond them stay as written, so a text that refers to itself cannot run away.
const int kMaxReferenceDepth = 8;
const int kMaxReferenceExpansions = 256;
const char kReferenceMark[] = "----";
const int kReferenceMarkLength = 4;

struct PlaceholderPair
{
    CString placeholder;
    CString value;
};

// Replaces every occurrence of any of the placeholders in one scan from left to right;
// text that was inserted is never searched again. At one position the longest
// matching placeholder wins.
void ReplaceInOnePass(CString& text, const PlaceholderPair* pairs, int count)
{
    if (count == 0 || text.IsEmpty())
        return;
    const char* source = text;
    int length = text.GetLength();
    CString result;
    int copiedUpTo = 0;
    BOOL changed = FALSE;
    for (int position = 0; position < length;) {
        int best = -1;
        int bestLength = 0;
        for (int i = 0; i < count; i++) {
            int placeholderLength = pairs[i].placeholder.GetLength();
            // The strict comparison passes over empty placeholders and lets the earlier pair win
            // between equal lengths; the second test keeps memcmp inside the text.
            if (placeholderLength > bestLength && placeholderLength <= length - position &&
                memcmp(source + position, (const char*)pairs[i].placeholder, placeholderLength) == 0) {
                best = i;
                bestLength = placeholderLength;
            }
        }
        if (best < 0) {
            position++;
            continue;
        }
        // Copies the untouched stretch since the last match before adding the value; position then
        // moves past the placeholder in the source, so the value is not scanned.
        result += CString(source + copiedUpTo, position - copiedUpTo);
        result += pairs[best].value;
        position += bestLength;
        copiedUpTo = position;
        changed = TRUE;
    }
    if (!changed)
        return;
    result += CString(source + copiedUpTo, length - copiedUpTo);
    text = result;
}

// Copies the text and puts each referenced key's text, itself expanded one level deeper, in place
// of the reference. The budget is passed by reference and shared by all nested calls, while depth
// grows only along one chain. An unknown key or a reached limit ends the scan at this level, so
// later references in the same text stay as written too.
CString ExpandReferences(const CString& text, const CMapStringToString& map, int depth, int& budget,
                         BOOL& expanded)
{
    CString result;
    int position = 0;
    int length = text.GetLength();
    for (;;) {
        int first = text.Find(kReferenceMark, position);
        if (first < 0)
            break;
        if (first + 5 > length)
            break;
        // Starting five past the opening mark demands a key of at least one character. In
        // "----AB----" first is 0, second is 6, and the name is the 2 characters from index 4.
        int second = text.Find(kReferenceMark, first + 5);
        if (second < 0)
            break;
        CString name = text.Mid(first + kReferenceMarkLength, second - first - kReferenceMarkLength);
        CString value;
        if (!map.Lookup(name, value))
            break;
        if (depth >= kMaxReferenceDepth || budget <= 0)
            break;
        budget--;
        expanded = TRUE;
        result += text.Mid(position, first - position);
        result += ExpandReferences(value, map, depth + 1, budget, expanded);
        position = second + kReferenceMarkLength;
    }
    result += text.Mid(position);
    return result;
}
}

CString ExpandKeyReferences(const CString& text, const CMapStringToString& map)
{
    int budget = kMaxReferenceExpansions;
    BOOL expanded = FALSE;
    return ExpandReferences(text, map, 0, budget, expanded);
}

void GetUIString(CString& result, int /*unused*/, const char* key)
{
    SingletonClass* context = SingletonClass::GetInstance();
    CString name = key != NULL ? key : "";
    CString text;
    if (!context->m_stringMap.Lookup(name, text))
        text = name;
    // The shortest possible reference has nine characters: two marks of four and a key of one.
    if (text.GetLength() >= 9) {
        int budget = kMaxReferenceExpansions;
        BOOL expanded = FALSE;
        text = ExpandReferences(text, context->m_stringMap, 0, budget, expanded);
        // Text in which no reference was expanded leaves here without the placeholder table
        // applied; callers that need it go through ReplacePlaceholder or ReplacePlaceholders.
        if (expanded)
            ApplyPlaceholderTable(text);
    }
    // Done after the expansion, so that escaped hyphens are not taken for a reference mark.
    text.Replace("\\-", "-");
    result = text;
}

CString LoadMapString(const char* key)
{
    CString text;
    GetUIString(text, 0, key);
    return text;
}

CString LoadMapStringWith(const char* key, const char* placeholder, const char* value)
{
    CString text = LoadMapString(key);
    ReplacePlaceholder(text, placeholder, value, FALSE);
    return text;
}

void ApplyPlaceholderTable(CString& text)
{
    CReplaceStringClass& table = SingletonClass::GetInstance()->m_replaceString;
    for (int i = 0;; i++) {
        // Entries are applied one after another, so a later entry also replaces placeholders
        // brought in by an earlier entry's value.
        PlaceholderPair pair;
        if (!table.GetEntry(i, pair.placeholder, pair.value))
            break;
        if (!pair.placeholder.IsEmpty())
            ReplaceInOnePass(text, &pair, 1);
    }
}

void ReplacePlaceholder(CString& text, const char* placeholder, const char* value, BOOL onlyGiven)
{
    if (placeholder != NULL && *placeholder != '\0') {
        PlaceholderPair pair;
        pair.placeholder = placeholder;
        // A NULL value removes the placeholder from the text.
        pair.value = value != NULL ? value : "";
        ReplaceInOnePass(text, &pair, 1);
    }
    if (!onlyGiven)
        ApplyPlaceholderTable(text);
}

void ReplacePlaceholders(CString& text, const CMapStringToString& placeholders, BOOL onlyGiven)
{
    int count = (int)placeholders.GetCount();
    if (count > 0) {
        PlaceholderPair* pairs = new PlaceholderPair[count];
        int used = 0;
        POSITION position = placeholders.GetStartPosition();
        while (position != NULL && used < count) {
            placeholders.GetNextAssoc(position, pairs[used].placeholder, pairs[used].value);
            // An empty placeholder is not counted, so the next entry overwrites its slot.
            if (!pairs[used].placeholder.IsEmpty())
                used++;
        }
        ReplaceInOnePass(text, pairs, used);
        delete[] pairs;
    }
    if (!onlyGiven)
        ApplyPlaceholderTable(text);
}

CString BuildMessageBoxText(const char* key, const CMapStringToString* placeholders)
{
    CString text;
    GetUIString(text, 0, key);
    if (placeholders != NULL) {
        ReplacePlaceholders(text, *placeholders, FALSE);
        CString additional;
        // Appended after all replacing is done, so placeholders inside the additional text stay as
        // written.
        if (placeholders->Lookup(EXTMESSAGEBOX_ADDITIONAL_INFO_KEY, additional)) {
            text += "\r\n";
            text += additional;
        }
    }
    return text;
}
