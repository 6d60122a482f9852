/*
 * Opens the display, then the text library and font, renders the entries without releasing them,
 * and counts what is alive last.
 */
#include "support/menu_resources.h"

#include "app/display.h"
#include "app/images.h"
#include "app/text.h"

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
