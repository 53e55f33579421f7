// screens.h - the intro screens, the screen table and the translation table.
//
// Every player-visible text is translation[lang_id][key]; the intro screens
// run one after another from the screen table, each as four operations
// (init, shutdown, update, render) driven by the common frame loop.
#pragma once

#include <SDL.h>

#include <array>

namespace kw {

// ---- texts ------------------------------------------------------------------
// Text keys in table order. The first seven are the death texts, whose
// positions the monsters' death-reason table stores as numbers.
enum TextKey : int {
    TXT_DEATH_SPIKES,
    TXT_DEATH_FALL,
    TXT_DEATH_BLOB,
    TXT_DEATH_HOGLET,
    TXT_DEATH_BAT,
    TXT_DEATH_PIRANHA,
    TXT_DEATH_HATGUY,
    TXT_GFX_CLASSIC,
    TXT_GFX_DELUXE,
    TXT_TIME,
    TXT_AIR,
    TXT_PAUSE,
    TXT_SUICIDE,
    TXT_GO_ON,
    TXT_EXIT,
    TXT_RUN,
    TXT_FORGOT_ITEMS,
    TXT_FORGOT_HINT,
    TXT_PRESS_START,
    TXT_NEW_GAME,
    TXT_CONTINUE,
    TXT_HISCORES,
    TXT_OPTIONS,
    TXT_MENU_PRESS_START,
    TXT_NOT_AVAILABLE,
    TXT_CONFIGURE_KEYS,
    TXT_KEY_START,
    TXT_KEY_LEFT,
    TXT_KEY_RIGHT,
    TXT_KEY_JUMP,
    TXT_CONFIGURE_PAD,
    TXT_BUTTON_START,
    TXT_BUTTON_JUMP,
    TXT_MUSIC_VOLUME,
    TXT_SFX_VOLUME,
    TXT_BACK_TO_MENU,
    TXT_ENTER_NAME,
    TXT_TIME_UP,
    TXT_DROWNED,
    TXT_SURE_TO_QUIT,
    TXT_QUIT_CHOICE,
    TXT_QUIT_WARNING,
    TXT_TIME_BONUS,
    TXT_LIFE_BONUS,
    TXT_CONGRATULATIONS,
    TXT_NEXT_LEVEL,
    TXT_APPROACHING,
    TXT_ENDING_1,
    TXT_ENDING_2,
    TXT_ENDING_3,
    TXT_ENDING_4,
    TXT_STORY_1,
    TXT_STORY_2,
    TXT_STORY_3,
    TXT_STORY_4,
    TXT_STORY_5,
    TXT_STORY_6,
    TXT_STORY_7,
    TXT_STORY_8,
    TXT_SCORE,
    TXT_GAME_OVER,
    TXT_CONTINUE_QUESTION,
    TXT_CREDITS,
    TXT_OSS_1,
    TXT_OSS_2,
    TXT_OSS_3,
    TXT_OSS_4,
    TXT_OSS_5,
    TXT_OSS_6,
    TXT_OSS_7,
    TXT_OSS_8,
    TXT_OSS_9,
    TXT_PRESS_BUTTON,
    TXT_WARNING,
    TXT_WARN_1,
    TXT_WARN_2,
    TXT_WARN_3,
    TXT_WARN_4,
    TXT_WARN_5,
    TXT_WARN_6,
    TXT_WARN_7,
    TXT_UP_TO_JUMP,
    TXT_YES,
    TXT_NO,
    TXT_SOUNDCHECK,
    TXT_RESET_DEFAULT,
    TXT_RESET_HISCORES,
    TXT_SCROLLER,
    TEXT_KEY_COUNT
};

constexpr int languageCount = 4;  // English, German, French, Spanish
extern const std::array<std::array<const char*, TEXT_KEY_COUNT>, languageCount> translation;
extern int lang_id;  // the interface language, 0..3; chosen on the language screen
extern const std::array<const char*, languageCount> flags;  // flag pictures per language

// The text of a key in the current language.
inline const char* text(TextKey key) { return translation[lang_id][key]; }

// ---- the screen table -------------------------------------------------------
struct Screen {
    const char* name;  // null ends the table
    int (*init)();
    int (*shutdown)();
    int (*update)();              // non-zero ends the screen
    int (*render)(SDL_Surface*);  // draws one frame
};
constexpr int screenCount = 5;
extern const std::array<Screen, screenCount + 1> screens;
constexpr int gameScreen = 4;  // the graphics choice, where test mode begins

// Runs the screens from index `first` to index `last` (the table's last
// screen at most); none when last < first.
void runScreens(int first, int last = screenCount - 1);

int guruInit();
int guruShutdown();
int guruUpdate();
int guruRender(SDL_Surface* destination);
// The opening screen's motion tables (1024 cos and sin of 2 pi i / 512) and logo x.
const std::array<int, 512>& guruCosTable();
const std::array<int, 512>& guruSinTable();
int guruLogoX();
int languageInit();
int languageShutdown();
int languageUpdate();
int languageRender(SDL_Surface* destination);
int warningInit();
int warningShutdown();
int warningUpdate();
int warningRender(SDL_Surface* destination);
int opensourceInit();
int opensourceShutdown();
int opensourceUpdate();
int opensourceRender(SDL_Surface* destination);
int gfxselectInit();
int gfxselectShutdown();
int gfxselectUpdate();
int gfxselectRender(SDL_Surface* destination);

}  // namespace kw
