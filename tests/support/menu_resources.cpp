/*
 * Opens the display, text library and font, renders the entries, and counts last, so that the
 * baseline includes all that these steps left alive.
 */
#include "support/menu_resources.h"

#include "draw/display.h"
#include "draw/images.h"
#include "draw/text.h"

#include <initializer_list>

LiveResources makeMenuResources() {
    openDisplay();
    initText();
    TTF_Font* font = openGameFont(largeFontSize);
    for (const char* entry : {"1-Einspieler-Modus", "2-Zweispieler-Modus", "3-Beenden"}) {
        renderText(font, entry);
    }
    return LiveResources{liveImageCount(), openFontCount()};
}
