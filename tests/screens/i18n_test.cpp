// i18n_test.cpp - the translation table: complete, drawable, fitting its place.
//
// Every text must exist, use only the fonts' characters (32..90) and fit the
// width of the place it is drawn; texts fixed by the game's screens must be
// exact, down to their spaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "screens/screens.h"

namespace {

using namespace kw;

// Indexed by the same language number as the first index of translation, so the order must match
// that table. A language added to languageCount needs a name here too: the array would otherwise
// be padded with a null pointer, from which where() cannot build a string.
constexpr std::array<const char*, languageCount> languageNames = {"English", "German", "French", "Spanish"};
// English is language 0 and is written as a plain 0 in the tables below.
constexpr int german = 1;
constexpr int french = 2;
constexpr int spanish = 3;

// Builds the label that failure messages carry, for example "German key 5" for language 1 and key
// 5. The key appears as its number in TextKey, not by name.
std::string where(int language, int key) {
    return std::string(languageNames[language]) + " key " + std::to_string(key);
}

TEST(Translation, EveryEntryIsPresentAndOnlyGermanStoryLineSevenIsEmpty) {
    for (int language = 0; language < languageCount; ++language) {
        for (int key = 0; key < TEXT_KEY_COUNT; ++key) {
            SCOPED_TRACE(where(language, key));
            const char* text = translation[language][key];
            // ASSERT rather than EXPECT, because strlen on a null pointer is undefined. The first
            // missing entry therefore ends this test, and later keys go unchecked in that run.
            ASSERT_NE(text, nullptr);
            const bool mayBeEmpty = language == german && key == TXT_STORY_7;
            // Comparing two booleans checks both directions: an empty text anywhere else fails,
            // and so does a German TXT_STORY_7 that is no longer empty. The German story is one
            // line shorter, and givenTexts pins the same empty string.
            EXPECT_EQ(std::strlen(text) == 0, mayBeEmpty);
        }
    }
}

TEST(Translation, UsesOnlyTheFontCharacters) {
    for (int language = 0; language < languageCount; ++language) {
        for (int key = 0; key < TEXT_KEY_COUNT; ++key) {
            const std::string_view text = translation[language][key];
            // Lower case fails ('a' is 97), and so do accented letters, which is why German writes
            // "DRUECKE". Bytes above 127 are caught whether char is signed or not: they are either
            // negative, so below ' ', or larger than 'Z'.
            const auto bad = std::find_if(text.begin(), text.end(), [](char c) { return c < ' ' || c > 'Z'; });
            if (bad != text.end()) {
                // Reports just the first bad character of a text. The cast through unsigned char
                // prints a byte such as 0xC3 as 195 instead of -61, and the cast to int makes the
                // stream print a number rather than the raw character.
                ADD_FAILURE() << where(language, key) << ": character "
                              << static_cast<int>(static_cast<unsigned char>(*bad)) << " in \"" << text << '"';
            }
        }
    }
}

// The width, in characters, of the place each key is drawn.
constexpr std::size_t bigLine = 20;      // big font across the 320-pixel screen
// The 5 characters of ": 116" and a 15-character label add up to the 20 of bigLine.
constexpr std::size_t bonusLabel = 15;   // big font, followed by ": 116"
// One less than bonusLabel because ": 9999" takes 6 characters: 14 + 6 = 20. A longer number
// behind the label would need a smaller limit here.
constexpr std::size_t scoreLabel = 14;   // big font, followed by ": 9999"
// 40 characters across 320 pixels make 8 pixels per character, half the 16 that bigLine implies.
constexpr std::size_t smallLine = 40;    // small font across the screen
constexpr std::size_t optionLabel = 21;  // options page, left of the value column
constexpr std::size_t optionValue = 16;  // options page value column
// "  TIME:" fills the field exactly, with its two leading blanks counted.
constexpr std::size_t statusLabel = 7;   // field in front of the time and air bars

// Pairs a key with the largest number of characters its text may have, in any language.
struct Limit {
    TextKey key;
    std::size_t width;
};

// Grouped by width, not in TextKey order, since the test looks keys up by value. A key drawn in a
// narrower place belongs under that place's constant; raising a constant loosens the check for its
// whole group.
constexpr Limit limits[] = {
    {TXT_DEATH_SPIKES, bigLine}, {TXT_DEATH_FALL, bigLine}, {TXT_DEATH_BLOB, bigLine},
    {TXT_DEATH_HOGLET, bigLine}, {TXT_DEATH_BAT, bigLine}, {TXT_DEATH_PIRANHA, bigLine},
    {TXT_DEATH_HATGUY, bigLine}, {TXT_TIME_UP, bigLine}, {TXT_DROWNED, bigLine},
    {TXT_SUICIDE, bigLine}, {TXT_PAUSE, bigLine}, {TXT_GO_ON, bigLine},
    {TXT_EXIT, bigLine}, {TXT_RUN, bigLine}, {TXT_FORGOT_ITEMS, bigLine},
    {TXT_PRESS_START, bigLine}, {TXT_NEW_GAME, bigLine}, {TXT_CONTINUE, bigLine},
    {TXT_HISCORES, bigLine}, {TXT_OPTIONS, bigLine}, {TXT_ENTER_NAME, bigLine},
    {TXT_SURE_TO_QUIT, bigLine}, {TXT_CONGRATULATIONS, bigLine}, {TXT_NEXT_LEVEL, bigLine},
    {TXT_APPROACHING, bigLine}, {TXT_ENDING_1, bigLine}, {TXT_ENDING_2, bigLine},
    {TXT_ENDING_3, bigLine}, {TXT_ENDING_4, bigLine}, {TXT_STORY_1, bigLine},
    {TXT_STORY_2, bigLine}, {TXT_STORY_3, bigLine}, {TXT_STORY_4, bigLine},
    {TXT_STORY_5, bigLine}, {TXT_STORY_6, bigLine}, {TXT_STORY_7, bigLine},
    {TXT_STORY_8, bigLine}, {TXT_GAME_OVER, bigLine}, {TXT_CONTINUE_QUESTION, bigLine},
    {TXT_CREDITS, bigLine}, {TXT_WARNING, bigLine},
    {TXT_TIME_BONUS, bonusLabel}, {TXT_LIFE_BONUS, bonusLabel}, {TXT_SCORE, scoreLabel},
    {TXT_FORGOT_HINT, smallLine}, {TXT_KEY_START, smallLine}, {TXT_KEY_LEFT, smallLine},
    {TXT_KEY_RIGHT, smallLine}, {TXT_KEY_JUMP, smallLine}, {TXT_BUTTON_START, smallLine},
    {TXT_BUTTON_JUMP, smallLine}, {TXT_QUIT_CHOICE, smallLine}, {TXT_QUIT_WARNING, smallLine},
    {TXT_OSS_1, smallLine}, {TXT_OSS_2, smallLine}, {TXT_OSS_3, smallLine},
    {TXT_OSS_4, smallLine}, {TXT_OSS_5, smallLine}, {TXT_OSS_6, smallLine},
    {TXT_OSS_7, smallLine}, {TXT_OSS_8, smallLine}, {TXT_OSS_9, smallLine},
    {TXT_PRESS_BUTTON, smallLine}, {TXT_WARN_1, smallLine}, {TXT_WARN_2, smallLine},
    {TXT_WARN_3, smallLine}, {TXT_WARN_4, smallLine}, {TXT_WARN_5, smallLine},
    {TXT_WARN_6, smallLine}, {TXT_WARN_7, smallLine}, {TXT_GFX_CLASSIC, smallLine},
    {TXT_GFX_DELUXE, smallLine},
    {TXT_CONFIGURE_KEYS, optionLabel}, {TXT_CONFIGURE_PAD, optionLabel}, {TXT_MUSIC_VOLUME, optionLabel},
    {TXT_SFX_VOLUME, optionLabel}, {TXT_UP_TO_JUMP, optionLabel}, {TXT_SOUNDCHECK, optionLabel},
    {TXT_RESET_DEFAULT, optionLabel}, {TXT_RESET_HISCORES, optionLabel}, {TXT_BACK_TO_MENU, optionLabel},
    {TXT_MENU_PRESS_START, optionValue}, {TXT_NOT_AVAILABLE, optionValue}, {TXT_YES, optionValue},
    {TXT_NO, optionValue},
    {TXT_TIME, statusLabel}, {TXT_AIR, statusLabel},
};

// Works in two passes: the first measures the listed texts in all languages and ticks off their
// keys, the second uses the ticks to prove that the list itself is complete.
TEST(Translation, EveryTextFitsWhereItIsDrawn) {
    // The empty braces set all flags to false, so a key counts as limited only once the loop has
    // met it.
    std::array<bool, TEXT_KEY_COUNT> limited{};
    for (const Limit& limit : limits) {
        limited[limit.key] = true;
        for (int language = 0; language < languageCount; ++language) {
            const std::string_view text = translation[language][limit.key];
            // size() counts bytes, which equals characters as long as the texts keep to the fonts'
            // range. Blanks count too. The limit itself is allowed: the German TXT_QUIT_CHOICE has
            // 39 characters of 40, so one more would still pass and two more would fail.
            EXPECT_LE(text.size(), limit.width) << where(language, limit.key) << ": \"" << text << '"';
        }
    }
    // A new key must be given a place (and so a width) here; only the
    // ticker, which scrolls, has none.
    for (int key = 0; key < TEXT_KEY_COUNT; ++key) {
        // Checks both ways: a key missing from limits fails, and so does TXT_SCROLLER if someone
        // gives it a width.
        EXPECT_EQ(limited[key], key != TXT_SCROLLER) << "key " << key;
    }
}

// One exact expectation: the text that translation must hold for this key in this language.
struct Given {
    TextKey key;
    int language;
    const char* text;
};

// Blanks inside the quotes are part of the expectation. " TEMPS:" is padded on the left to 7
// characters, while "TIEMPO" has 6 and no colon, and "VOLUMEN SONIDO FX " ends in a blank.
// Trimming or evening out these strings, here or in the translation table, breaks the match.
constexpr Given givenTexts[] = {
    {TXT_TIME, 0, "  TIME:"},
    {TXT_TIME, german, "  ZEIT:"},
    {TXT_TIME, french, " TEMPS:"},
    {TXT_TIME, spanish, "TIEMPO"},
    {TXT_AIR, 0, "   AIR:"},
    {TXT_AIR, german, "  LUFT:"},
    {TXT_AIR, french, "   AIR:"},
    {TXT_AIR, spanish, "  AIRE"},
    {TXT_RUN, 0, "KWIMP, RUN!"},
    {TXT_RUN, german, "KWIMP, LAUF!"},
    {TXT_RUN, french, "KWIMP, COURS!"},
    {TXT_RUN, spanish, "KWIMP, CORRE!"},
    {TXT_SFX_VOLUME, 0, "SFX VOLUME"},
    {TXT_SFX_VOLUME, german, "SFX LAUTSTAERKE"},
    {TXT_SFX_VOLUME, french, "VOLUME SONS"},
    {TXT_SFX_VOLUME, spanish, "VOLUMEN SONIDO FX "},
    {TXT_GFX_CLASSIC, 0, "PRESS LEFT FOR CLASSIC GRAPHICS"},
    {TXT_GFX_CLASSIC, german, "DRUECKE LINKS FUER KLASSISCHE GRAFIK"},
    {TXT_GFX_CLASSIC, french, "GAUCHE POUR LES GRAPHISMES CLASSIQUES"},
    {TXT_GFX_CLASSIC, spanish, "PULSA IZQ. PARA GRAFICOS CLASICOS"},
    {TXT_QUIT_CHOICE, 0, "PRESS LEFT FOR YES, PRESS RIGHT FOR NO"},
    {TXT_QUIT_CHOICE, german, "DRUECKE LINKS FUER JA, RECHTS FUER NEIN"},
    {TXT_QUIT_CHOICE, french, "GAUCHE POUR OUI, DROITE POUR NON"},
    {TXT_QUIT_CHOICE, spanish, "PULSA IZQ. PARA SI, DER. PARA NO"},
    {TXT_STORY_1, 0, "KWIMP WANDERED"},
    {TXT_STORY_1, german, "BEIM WANDERN HAT"},
    {TXT_STORY_1, french, "KWIMP SE BALADAIT"},
    {TXT_STORY_1, spanish, "KWIMP VAGABA"},
    {TXT_STORY_2, 0, "AROUND AND LOST"},
    {TXT_STORY_2, german, "KWIMP EIN PAAR"},
    {TXT_STORY_2, french, "ET A PERDU TOUS"},
    {TXT_STORY_2, spanish, "POR AHI Y PERDIO"},
    {TXT_STORY_6, 0, "CREATURES OF"},
    {TXT_STORY_6, german, "DICH AUF."},
    {TXT_STORY_6, french, "CREATURES DE"},
    {TXT_STORY_6, spanish, "LAS CRIATURAS DE"},
    {TXT_STORY_7, 0, "THE NIGHT"},
    {TXT_STORY_7, german, ""},
    {TXT_STORY_7, french, "LA NUIT!"},
    {TXT_STORY_7, spanish, "LA NOCHE"},
    // A sample of the English texts, one from each screen.
    {TXT_DEATH_SPIKES, 0, "IMPALED TO DEATH"},
    {TXT_DEATH_HATGUY, 0, "KILLED BY A HAT GUY"},
    {TXT_PAUSE, 0, "-PAUSE-"},
    {TXT_FORGOT_HINT, 0, "GO TO PAUSE MODE AND SUICIDE"},
    {TXT_MENU_PRESS_START, 0, "PRESS START"},
    {TXT_QUIT_WARNING, 0, "ANY POSSIBLE HISCORE ENTRY WILL BE LOST"},
    {TXT_ENDING_3, 0, "AT HOME."},
    {TXT_OSS_3, 0, "PROJECTS IN AN UNMODDED FORM:"},
    {TXT_WARN_4, 0, "THROW IT AGAINST AN OBJECT."},
    {TXT_SCORE, 0, "SCORE"},
    {TXT_OSS_4, 0, "SDL, SDL MIXER, LIBMODPLUG"},
    {TXT_UP_TO_JUMP, 0, "USE UP TO JUMP"},
    {TXT_YES, 0, "YES"},
    {TXT_NO, 0, "NO"},
    {TXT_SOUNDCHECK, 0, "SOUNDCHECK"},
    {TXT_RESET_DEFAULT, 0, "RESET TO DEFAULT"},
    {TXT_RESET_HISCORES, 0, "RESET HISCORES"},
};

// EXPECT_STREQ compares the characters; comparing the two const char* values with EXPECT_EQ would
// compare addresses.
TEST(Translation, FixedTextsAreExact) {
    for (const Given& given : givenTexts) {
        EXPECT_STREQ(translation[given.language][given.key], given.text) << where(given.language, given.key);
    }
}

TEST(Translation, SomeKeysStayEnglishInEveryLanguage) {
    // givenTexts pins the English wording of these same keys, so the two tests together fix the
    // text in all languages. Translating one of them means taking it out of this list.
    constexpr TextKey sameEverywhere[] = {TXT_OSS_4,  TXT_UP_TO_JUMP,    TXT_YES,           TXT_NO,
                                          TXT_SOUNDCHECK, TXT_RESET_DEFAULT, TXT_RESET_HISCORES};
    for (const TextKey key : sameEverywhere) {
        // Starts at 1 because English is the reference the others are compared with.
        for (int language = 1; language < languageCount; ++language) {
            EXPECT_STREQ(translation[language][key], translation[0][key]) << where(language, key);
        }
    }
}

TEST(Translation, TickerIsFramedByBlanksAndOpensWithTheJoke) {
    // In language order, like languageNames. Neighbouring literals are joined by the compiler into
    // one string, so the blank at the end of a first half is needed to keep the words apart.
    constexpr std::array<std::string_view, languageCount> openings = {
        "HARD, HARDER, KWIMP! IF THE GAME IS TOO DIFFICULT FOR YOU, YOU MAY CONSIDER PLAYING GOLF!",
        "HART, HAERTER, KWIMP! SOLLTE DIESES SPIEL ZU SCHWER FUER DICH SEIN, ZIEHE ES IN BETRACHT LIEBER "
        "GOLF ZU SPIELEN!",
        "DUR, ENCORE PLUS DUR, KWIMP! SI LE JEUX EST TROP DIFFICILE POUR VOUS, VOUS DEVRIEZ PENSER A JOUER "
        "AU GOLF!",
        "DURO, MAS DURO, KWIMP! SI EL JUEGO ES DEMASIADO DIFICIL PARA TI, CONSIDERA JUGAR AL GOLF!",
    };
    constexpr std::size_t leadIn = 40;
    constexpr std::size_t leadOut = 41;
    for (int language = 0; language < languageCount; ++language) {
        SCOPED_TRACE(languageNames[language]);
        const std::string_view ticker = translation[language][TXT_SCROLLER];
        // Must stay ahead of the checks below and must stop the test: substr throws when its start
        // lies past the end, and the unsigned subtractions from size() would wrap round on a short
        // text.
        ASSERT_GT(ticker.size(), leadIn + openings[language].size() + leadOut);
        // Index 40 for the first non-blank means exactly 40 blanks in front, at positions 0 to 39.
        EXPECT_EQ(ticker.find_first_not_of(' '), leadIn);
        EXPECT_EQ(ticker.substr(leadIn, openings[language].size()), openings[language]);
        // With a ticker of 200 characters the last non-blank must be at 200 - 41 - 1 = 158, which
        // leaves positions 159 to 199, exactly 41 blanks.
        EXPECT_EQ(ticker.find_last_not_of(' '), ticker.size() - leadOut - 1);
        // The credits follow the joke.
        EXPECT_GT(ticker.size() - leadIn - leadOut, openings[language].size() + 100);
    }
}

}  // namespace
