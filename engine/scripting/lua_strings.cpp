// The scripts' string functions that work in C: the pattern functions and rep. The matcher follows Lua 5.1's item for
// item (classes, sets, %b, %f, captures, position captures, back references, anchors), errors
// included, so scripts see no difference; what it adds is a depth limit and step accounting.
//
// Errors leave through lua_error (a longjmp): nothing here owns a resource or has a destructor.
#include "scripting/lua_strings.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <lua.hpp>

#include "scripting/lua_sandbox.h"

namespace {

// Searches, matches and substitutes text by Lua patterns, and repeats strings, for scripts, within
// a recursion limit and the script's instruction budget. FindAux, GmatchAux and StrGsub each set
// up one TMatchState on the C stack, call Match at successive start positions and turn the
// captures it leaves behind into Lua values. Match guards the depth and hands over to DoMatch,
// which walks the pattern and calls Match again, directly or through the expand and capture
// helpers, where a failed attempt must be undone. Steps gather in the state and reach
// ChargeScriptWork in batches, so a callback that ends without an error must finish with
// ChargeRest.
constexpr char Escape = '%';
// Find hands a pattern holding none of these characters to the plain search, which gives the same
// result without the matcher.
constexpr const char* Specials = "^$*+?.([%-";
constexpr int MaxCaptures = LUA_MAXCAPTURES;
// Kept in TCapture's Len in place of a length. Both are negative, so no real length can be
// mistaken for them.
constexpr ptrdiff_t CapUnfinished = -1, CapPosition = -2;
// Steps gathered before they are charged to the budget.
constexpr uint64_t StepsPerCharge = 4096;

// Init points into the subject itself, so the subject string must stay on the Lua stack or in an
// upvalue for as long as the captures are used.
struct TCapture {
    const char* Init;
    ptrdiff_t Len;
};

// One state serves all start positions of a call. Level has to be set back to 0 before each
// attempt, while Depth returns to its full value by itself after every Match that returns, and
// Steps runs on.
struct TMatchState {
    const char* SrcInit;  // start of the subject
    const char* SrcEnd;   // end ('\0') of the subject
    lua_State* L;
    int Level;  // captures opened so far
    int Depth;  // recursion still allowed
    uint64_t Steps;
    TCapture Capture[MaxCaptures];
};

// The ctype functions are defined only for unsigned char values and EOF, so a plain char, which
// may be negative, has to pass through here before it is classified or compared within a range.
unsigned char Uchar(char C) {
    return static_cast<unsigned char>(C);
}

// Charging may raise the budget error and not return, so callers must hold nothing that needs
// cleaning up. With 4090 steps gathered, a Step of 10 charges 4100 at once and starts again from
// 0.
void Step(TMatchState& Ms, uint64_t N = 1) {
    Ms.Steps += N;
    if (Ms.Steps >= StepsPerCharge) {
        const uint64_t Charge = Ms.Steps;
        Ms.Steps = 0;
        ChargeScriptWork(Ms.L, Charge);
    }
}

// Charges what is left below StepsPerCharge. Without it a script could run any number of short
// matches, each under 4096 steps, at no cost.
void ChargeRest(TMatchState& Ms) {
    const uint64_t Charge = Ms.Steps;
    Ms.Steps = 0;
    ChargeScriptWork(Ms.L, Charge);
}

void InitState(TMatchState& Ms, lua_State* L, const char* S, size_t Len) {
    Ms.L = L;
    Ms.SrcInit = S;
    Ms.SrcEnd = S + Len;
    Ms.Level = 0;
    Ms.Depth = MaxPatternDepth;
    Ms.Steps = 0;
}

// Takes the digit as a character and gives the capture's index: '1' becomes 0. '0' becomes -1 and
// raises, so %0 is an error inside a pattern although gsub's replacement accepts it.
int CheckCapture(TMatchState& Ms, int L) {
    L -= '1';
    if (L < 0 || L >= Ms.Level || Ms.Capture[L].Len == CapUnfinished) return luaL_error(Ms.L, "invalid capture index");
    return L;
}

int CaptureToClose(TMatchState& Ms) {
    int Level = Ms.Level;
    // The innermost open capture is closed first. In "(a(b)c)" the first ')' closes index 1; the
    // second passes over it, already closed, and closes index 0.
    for (Level--; Level >= 0; Level--)
        if (Ms.Capture[Level].Len == CapUnfinished) return Level;
    return luaL_error(Ms.L, "invalid pattern capture");
}

// Gives the position after one single-character item, where a repetition suffix may stand. P must
// not be at the pattern's end.
const char* ClassEnd(TMatchState& Ms, const char* P) {
    switch (*P++) {
        case Escape:
            if (*P == '\0') luaL_error(Ms.L, "malformed pattern (ends with '%%')");
            return P + 1;
        case '[':
            if (*P == '^') P++;
            // The body runs before ']' is tested, so a ']' directly after '[' or '[^' belongs to
            // the set: "[]]" is a set holding just ']'.
            do {  // look for a ']'
                if (*P == '\0') luaL_error(Ms.L, "malformed pattern (missing ']')");
                if (*(P++) == Escape && *P != '\0') P++;  // skip escapes (e.g. '%]')
            } while (*P != ']');
            return P + 1;
        default:
            return P;
    }
}

int MatchClass(int C, int Cl) {
    int Res;
    switch (std::tolower(Cl)) {
        case 'a':
            Res = std::isalpha(C);
            break;
        case 'c':
            Res = std::iscntrl(C);
            break;
        case 'd':
            Res = std::isdigit(C);
            break;
        case 'l':
            Res = std::islower(C);
            break;
        case 'p':
            Res = std::ispunct(C);
            break;
        case 's':
            Res = std::isspace(C);
            break;
        case 'u':
            Res = std::isupper(C);
            break;
        case 'w':
            Res = std::isalnum(C);
            break;
        case 'x':
            Res = std::isxdigit(C);
            break;
        case 'z':
            Res = (C == 0);
            break;
        default:
            // A character that names no class stands for itself, which is how "%." matches a dot.
            return Cl == C;
    }
    // An upper case letter is the complement of its class: %D matches whatever %d does not.
    if (std::islower(Cl)) return Res;
    return !Res;
}

// P is at the '[' and Ec at the closing ']'. Sig is the answer for a character found in the set,
// so '^' turns both results round.
int MatchBracketClass(int C, const char* P, const char* Ec) {
    int Sig = 1;
    if (*(P + 1) == '^') {
        Sig = 0;
        P++;  // skip the '^'
    }
    while (++P < Ec) {
        if (*P == Escape) {
            P++;
            // A class inside a set cannot begin a range, since the escape is consumed here: in
            // "[%a-z]" the '-' and the 'z' are plain members.
            if (MatchClass(C, Uchar(*P))) return Sig;
        } else if ((*(P + 1) == '-') && (P + 2 < Ec)) {
            // A range needs an end character before Ec. In "[a-]" there is none, so the '-' is an
            // ordinary member.
            P += 2;
            if (Uchar(*(P - 2)) <= C && C <= Uchar(*P)) return Sig;
        } else if (Uchar(*P) == C) {
            return Sig;
        }
    }
    return !Sig;
}

int SingleMatch(int C, const char* P, const char* Ep) {
    switch (*P) {
        case '.':
            return 1;  // matches any char
        case Escape:
            return MatchClass(C, Uchar(*(P + 1)));
        case '[':
            return MatchBracketClass(C, P, Ep - 1);
        default:
            return Uchar(*P) == C;
    }
}

const char* Match(TMatchState& Ms, const char* S, const char* P);

const char* MatchBalance(TMatchState& Ms, const char* S, const char* P) {
    if (*P == 0 || *(P + 1) == 0) luaL_error(Ms.L, "unbalanced pattern");
    // At the subject's end *S is the terminating zero, which cannot equal *P, just checked to be
    // non-zero.
    if (*S != *P) return nullptr;
    const int B = *P;
    const int E = *(P + 1);
    int Cont = 1;
    while (++S < Ms.SrcEnd) {
        Step(Ms);
        // The closing character is tested first, so with equal delimiters the next one closes. For
        // "%b()" on "(a(b)c)d" Cont goes 1, 2, 1, 0 and the result points at 'd'.
        if (*S == E) {
            if (--Cont == 0) return S + 1;
        } else if (*S == B) {
            Cont++;
        }
    }
    return nullptr;  // string ends out of balance
}

// Takes as many characters as the item allows, then gives them back one at a time until the rest
// of the pattern fits. "a*ab" on "aaab" counts 3, fails at 'b', and succeeds with 2. Both loops
// are charged, as backtracking is where patterns get expensive.
const char* MaxExpand(TMatchState& Ms, const char* S, const char* P, const char* Ep) {
    ptrdiff_t I = 0;  // counts maximum expand for item
    while ((S + I) < Ms.SrcEnd && SingleMatch(Uchar(*(S + I)), P, Ep)) {
        Step(Ms);
        I++;
    }
    // keeps trying to match with the maximum repetitions
    while (I >= 0) {
        Step(Ms);
        const char* Res = Match(Ms, S + I, Ep + 1);
        if (Res) return Res;
        I--;  // else didn't match; reduce 1 repetition to try again
    }
    return nullptr;
}

// The opposite order to MaxExpand: the rest of the pattern is tried first and a character is taken
// only when that fails, so the shortest repetition wins.
const char* MinExpand(TMatchState& Ms, const char* S, const char* P, const char* Ep) {
    for (;;) {
        Step(Ms);
        const char* Res = Match(Ms, S, Ep + 1);
        if (Res != nullptr) return Res;
        if (S < Ms.SrcEnd && SingleMatch(Uchar(*S), P, Ep))
            S++;  // try with one more repetition
        else
            return nullptr;
    }
}

const char* StartCapture(TMatchState& Ms, const char* S, const char* P, ptrdiff_t What) {
    const int Level = Ms.Level;
    if (Level >= MaxCaptures) luaL_error(Ms.L, "too many captures");
    Ms.Capture[Level].Init = S;
    Ms.Capture[Level].Len = What;
    Ms.Level = Level + 1;
    const char* Res = Match(Ms, S, P);
    // A failed branch must leave Level as it found it, or the caller's next attempt would see a
    // capture that was never made.
    if (Res == nullptr) Ms.Level--;  // undo capture
    return Res;
}

const char* EndCapture(TMatchState& Ms, const char* S, const char* P) {
    const int L = CaptureToClose(Ms);
    Ms.Capture[L].Len = S - Ms.Capture[L].Init;  // close capture
    const char* Res = Match(Ms, S, P);
    // Opened again so that another attempt, such as a shorter repetition inside the capture, can
    // close it at a different place.
    if (Res == nullptr) Ms.Capture[L].Len = CapUnfinished;  // undo capture
    return Res;
}

const char* MatchCapture(TMatchState& Ms, const char* S, int L) {
    L = CheckCapture(Ms, L);
    const size_t Len = static_cast<size_t>(Ms.Capture[L].Len);
    // Charged by length before the comparison, since one back reference can compare a large part
    // of the subject.
    Step(Ms, Len);
    if (static_cast<size_t>(Ms.SrcEnd - S) >= Len && std::memcmp(Ms.Capture[L].Init, S, Len) == 0) return S + Len;
    return nullptr;
}

// One level of Lua 5.1's match, its tail calls made jumps as there.
const char* DoMatch(TMatchState& Ms, const char* S, const char* P) {
// Jumping back here instead of calling Match keeps plain items from using up depth; a long literal
// pattern needs only one level.
init:
    Step(Ms);
    switch (*P) {
        case '(':  // start capture
            if (*(P + 1) == ')') return StartCapture(Ms, S, P + 2, CapPosition);
            return StartCapture(Ms, S, P + 1, CapUnfinished);
        case ')':  // end capture
            return EndCapture(Ms, S, P + 1);
        case Escape:
            switch (*(P + 1)) {
                case 'b':  // balanced string
                    S = MatchBalance(Ms, S, P + 2);
                    if (S == nullptr) return nullptr;
                    P += 4;
                    goto init;
                case 'f': {  // frontier
                    P += 2;
                    if (*P != '[') luaL_error(Ms.L, "missing '[' after '%%f' in pattern");
                    const char* Ep = ClassEnd(Ms, P);  // points to what is next
                    // Both ends of the subject count as '\0'. "%f[%w]" therefore matches before a
                    // word at the very start, and "%f[%W]" after a word at the very end.
                    const char Previous = (S == Ms.SrcInit) ? '\0' : *(S - 1);
                    if (MatchBracketClass(Uchar(Previous), P, Ep - 1) || !MatchBracketClass(Uchar(*S), P, Ep - 1))
                        return nullptr;
                    P = Ep;
                    goto init;
                }
                default:
                    if (std::isdigit(Uchar(*(P + 1)))) {  // capture results (%0-%9)
                        S = MatchCapture(Ms, S, Uchar(*(P + 1)));
                        if (S == nullptr) return nullptr;
                        P += 2;
                        goto init;
                    }
                    goto dflt;
            }
        // The pattern is read up to its first zero byte; a zero in the subject is matched with %z.
        case '\0':     // end of pattern
            return S;  // match succeeded
        case '$':
            if (*(P + 1) == '\0')  // is the '$' the last char in pattern?
                return (S == Ms.SrcEnd) ? S : nullptr;
            goto dflt;
        default:
        dflt : {                               // a pattern item
            const char* Ep = ClassEnd(Ms, P);  // points to what is next
            // Worked out before the suffix is looked at. At the subject's end M is 0, which fails
            // a plain item or '+' but still lets '?', '*' and '-' match nothing.
            const int M = S < Ms.SrcEnd && SingleMatch(Uchar(*S), P, Ep);
            switch (*Ep) {
                case '?': {  // optional
                    const char* Res;
                    // Taking the character is tried first; only if the rest then fails does the
                    // loop go on without it.
                    if (M && ((Res = Match(Ms, S + 1, Ep + 1)) != nullptr)) return Res;
                    P = Ep + 1;
                    goto init;
                }
                case '*':  // 0 or more repetitions
                    return MaxExpand(Ms, S, P, Ep);
                case '+':  // 1 or more repetitions
                    return M ? MaxExpand(Ms, S + 1, P, Ep) : nullptr;
                case '-':  // 0 or more repetitions (minimum)
                    return MinExpand(Ms, S, P, Ep);
                default:
                    if (!M) return nullptr;
                    S++;
                    P = Ep;
                    goto init;
            }
        }
    }
}

const char* Match(TMatchState& Ms, const char* S, const char* P) {
    // Each nested call uses C stack, so the limit turns a deep recursion into a Lua error. The
    // count is not restored on that path, as the error abandons the whole state.
    if (Ms.Depth-- == 0) luaL_error(Ms.L, "pattern too complex");
    const char* Res = DoMatch(Ms, S, P);
    Ms.Depth++;
    return Res;
}

// The plain search, charged by the bytes it compares.
const char* FindPlain(TMatchState& Ms, const char* S1, size_t L1, const char* S2, size_t L2) {
    if (L2 == 0) return S1;       // empty strings are everywhere
    if (L2 > L1) return nullptr;  // avoids a negative 'L1'
    for (size_t At = 0; At + L2 <= L1; ++At) {
        size_t Same = 0;
        while (Same < L2 && S1[At + Same] == S2[Same]) ++Same;
        // Adds one for the position itself, so mismatches at the first byte cost something too.
        // Finding "ab" in "aab" costs 2 and then 3 steps.
        Step(Ms, Same + 1);
        if (Same == L2) return S1 + At;
    }
    return nullptr;
}

void PushOneCapture(TMatchState& Ms, int I, const char* S, const char* E) {
    // With no captures in the pattern, index 0 stands for the whole match, so %1 in a replacement
    // works there as well.
    if (I >= Ms.Level) {
        if (I == 0)                                                // Ms.Level == 0, too
            lua_pushlstring(Ms.L, S, static_cast<size_t>(E - S));  // add whole match
        else
            luaL_error(Ms.L, "invalid capture index");
    } else {
        const ptrdiff_t L = Ms.Capture[I].Len;
        if (L == CapUnfinished) luaL_error(Ms.L, "unfinished capture");
        if (L == CapPosition)
            lua_pushinteger(Ms.L, Ms.Capture[I].Init - Ms.SrcInit + 1);
        else
            lua_pushlstring(Ms.L, Ms.Capture[I].Init, static_cast<size_t>(L));
    }
}

int PushCaptures(TMatchState& Ms, const char* S, const char* E) {
    // A null S means that the whole match is not wanted: find passes it because it has already
    // given the positions.
    const int Levels = (Ms.Level == 0 && S) ? 1 : Ms.Level;
    luaL_checkstack(Ms.L, Levels, "too many captures");
    for (int I = 0; I < Levels; I++) PushOneCapture(Ms, I, S, E);
    return Levels;  // number of strings pushed
}

// Counts from 1, with -1 as the last character: for length 5, -1 gives 5. A position before the
// start gives 0, which FindAux then clamps to the beginning.
ptrdiff_t PosRelative(ptrdiff_t Pos, size_t Len) {
    // relative string position: negative means back from end
    if (Pos < 0) Pos += static_cast<ptrdiff_t>(Len) + 1;
    return (Pos >= 0) ? Pos : 0;
}

int FindAux(lua_State* L, bool Find) {
    size_t L1 = 0, L2 = 0;
    const char* S = luaL_checklstring(L, 1, &L1);
    const char* P = luaL_checklstring(L, 2, &L2);
    ptrdiff_t Init = PosRelative(luaL_optinteger(L, 3, 1), L1) - 1;
    if (Init < 0)
        Init = 0;
    else if (static_cast<size_t>(Init) > L1)
        Init = static_cast<ptrdiff_t>(L1);
    TMatchState Ms;
    InitState(Ms, L, S, L1);
    if (Find && (lua_toboolean(L, 4) || std::strpbrk(P, Specials) == nullptr)) {
        // a plain search
        const char* S2 = FindPlain(Ms, S + Init, L1 - static_cast<size_t>(Init), P, L2);
        ChargeRest(Ms);
        if (S2) {
            lua_pushinteger(L, S2 - S + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(S2 - S + static_cast<ptrdiff_t>(L2)));
            return 2;
        }
    } else {
        const bool Anchor = (*P == '^');
        if (Anchor) P++;
        const char* S1 = S + Init;
        // The end is compared before S1 moves on, so the position after the last character is
        // tried too and an empty match can succeed there.
        do {
            Ms.Level = 0;
            const char* Res = Match(Ms, S1, P);
            if (Res != nullptr) {
                ChargeRest(Ms);
                if (Find) {
                    // Positions count from 1 and the end is inclusive: "l+" in "hello" has offsets
                    // 2 and 4 and gives 3 and 4.
                    lua_pushinteger(L, S1 - S + 1);  // start
                    lua_pushinteger(L, Res - S);     // end
                    return PushCaptures(Ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(Ms, S1, Res);
            }
        } while (S1++ < Ms.SrcEnd && !Anchor);
        ChargeRest(Ms);
    }
    lua_pushnil(L);  // not found
    return 1;
}

int StrFind(lua_State* L) {
    return FindAux(L, true);
}

int StrMatch(lua_State* L) {
    return FindAux(L, false);
}

// Upvalues 1 and 2 hold the subject and pattern and keep them alive between calls; 3 is the offset
// where the next search starts. A '^' is not taken off here, so it matches as an ordinary
// character.
int GmatchAux(lua_State* L) {
    size_t Ls = 0;
    const char* S = lua_tolstring(L, lua_upvalueindex(1), &Ls);
    const char* P = lua_tostring(L, lua_upvalueindex(2));
    TMatchState Ms;
    InitState(Ms, L, S, Ls);
    for (const char* Src = S + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3))); Src <= Ms.SrcEnd; Src++) {
        Ms.Level = 0;
        const char* E = Match(Ms, Src, P);
        if (E != nullptr) {
            ChargeRest(Ms);
            lua_Integer NewStart = E - S;
            // Without this an empty match would be found at the same place forever. After one at
            // the very end the offset lies beyond SrcEnd and the next call finds nothing.
            if (E == Src) NewStart++;  // empty match? go at least one position
            lua_pushinteger(L, NewStart);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(Ms, Src, E);
        }
    }
    ChargeRest(Ms);
    return 0;  // not found
}

int StrGmatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Drops extra arguments so that the closure takes exactly the subject, the pattern and the
    // offset.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchAux, 3);
    return 1;
}

void AddReplacementString(TMatchState& Ms, luaL_Buffer* B, const char* S, const char* E) {
    size_t L = 0;
    const char* News = lua_tolstring(Ms.L, 3, &L);
    Step(Ms, L);
    for (size_t I = 0; I < L; I++) {
        if (News[I] != Escape) {
            luaL_addchar(B, News[I]);
        } else {
            I++;  // skip the escape (its end is the string's terminating zero)
            if (!std::isdigit(Uchar(News[I]))) {
                luaL_addchar(B, News[I]);
            } else if (News[I] == '0') {
                luaL_addlstring(B, S, static_cast<size_t>(E - S));
            } else {
                PushOneCapture(Ms, News[I] - '1', S, E);
                luaL_addvalue(B);  // add capture to accumulated result
            }
        }
    }
}

void AddValue(TMatchState& Ms, luaL_Buffer* B, const char* S, const char* E) {
    lua_State* L = Ms.L;
    switch (lua_type(L, 3)) {
        case LUA_TNUMBER:
        case LUA_TSTRING:
            AddReplacementString(Ms, B, S, E);
            return;
        case LUA_TFUNCTION: {
            // The callback is script code: it may raise an error straight through gsub, and its
            // own instructions are counted against the same budget.
            lua_pushvalue(L, 3);
            const int N = PushCaptures(Ms, S, E);
            lua_call(L, N, 1);
            break;
        }
        case LUA_TTABLE:
            PushOneCapture(Ms, 0, S, E);
            lua_gettable(L, 3);
            break;
        default:
            break;
    }
    // The value on top is exchanged for the original text or left as it is, so exactly one value
    // remains for luaL_addvalue to take and the stack stays level, as luaL_Buffer requires.
    if (!lua_toboolean(L, -1)) {  // nil or false?
        lua_pop(L, 1);
        lua_pushlstring(L, S, static_cast<size_t>(E - S));  // keep original text
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(B);  // add result to accumulator
}

int StrGsub(lua_State* L) {
    size_t SrcL = 0;
    const char* Src = luaL_checklstring(L, 1, &SrcL);
    const char* P = luaL_checkstring(L, 2);
    const int Tr = lua_type(L, 3);
    // A subject of n characters has at most n + 1 matches, one at each position and one at the
    // end, so the default count never cuts a substitution short.
    const int MaxS = luaL_optint(L, 4, static_cast<int>(SrcL + 1));
    const bool Anchor = (*P == '^');
    if (Anchor) P++;
    int N = 0;
    luaL_argcheck(L, Tr == LUA_TNUMBER || Tr == LUA_TSTRING || Tr == LUA_TFUNCTION || Tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    luaL_Buffer B;
    luaL_buffinit(L, &B);
    TMatchState Ms;
    InitState(Ms, L, Src, SrcL);
    while (N < MaxS) {
        Ms.Level = 0;
        const char* E = Match(Ms, Src, P);
        if (E) {
            N++;
            AddValue(Ms, &B, Src, E);
        }
        // Every round advances Src or ends the loop. Replacing "x*" by "-" in "abc" copies one
        // character after each empty match and gives "-a-b-c-" with a count of 4.
        if (E && E > Src)  // non empty match?
            Src = E;       // skip it
        else if (Src < Ms.SrcEnd)
            luaL_addchar(&B, *Src++);
        else
            break;
        if (Anchor) break;
    }
    ChargeRest(Ms);
    luaL_addlstring(&B, Src, static_cast<size_t>(Ms.SrcEnd - Src));
    luaL_pushresult(&B);
    lua_pushinteger(L, N);  // number of substitutions
    return 2;
}

// Lua 5.1's rep, each copy and each 64 bytes copied charged as one step before the work starts.
int StrRep(lua_State* L) {
    size_t Len = 0;
    const char* S = luaL_checklstring(L, 1, &Len);
    int N = luaL_checkint(L, 2);
    if (Len == 0) N = 0;  // as many empty copies as asked make the same empty string
    // Charged before anything is allocated, so an oversized request fails at once. Ten copies of
    // 100 bytes cost 10 * (1 + 1) = 20 steps. The test on N keeps a negative count from becoming a
    // huge unsigned one.
    if (N > 0) ChargeScriptWork(L, static_cast<uint64_t>(N) * (1 + Len / 64));
    luaL_Buffer B;
    luaL_buffinit(L, &B);
    while (N-- > 0) luaL_addlstring(&B, S, Len);
    luaL_pushresult(&B);
    return 1;
}

}  // namespace

void OpenBoundedStringFunctions(lua_State* L) {
    const luaL_Reg Functions[] = {{"find", StrFind}, {"match", StrMatch}, {"gmatch", StrGmatch},
                                  {"gsub", StrGsub}, {"rep", StrRep},     {nullptr, nullptr}};
    // The string library must already be open, since its table is changed in place; the functions
    // not listed here stay as they were.
    lua_getglobal(L, LUA_STRLIBNAME);
    for (const luaL_Reg* F = Functions; F->name != nullptr; ++F) {
        lua_pushcfunction(L, F->func);
        lua_setfield(L, -2, F->name);
    }
    lua_pop(L, 1);
}
