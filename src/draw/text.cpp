#include "draw/text.h"

#include "draw/images.h"
#include "platform/errors.h"

#include <cstdio>
#include <string>

namespace {
constexpr const char* gameFontPath = "data/Oskalun.ttf";
int openFonts = 0;
} // namespace

void initText() {
    if (TTF_Init() == -1) {
        fatalError("Can't init TTF: \n");
    }
}

TTF_Font* openGameFont(int pointSize) {
    TTF_Font* font = TTF_OpenFont(gameFontPath, pointSize);
    if (font == nullptr) {
        fatalError("Can't load font: \n");
    }
    ++openFonts;
    return font;
}

void closeGameFont(TTF_Font* font) {
    TTF_CloseFont(font);
    --openFonts;
}

int openFontCount() {
    return openFonts;
}

TextImage renderText(TTF_Font* font, const char* text) {
    return TextImage{trackImage(TTF_RenderText_Solid(font, text, textColour))};
}

void requireRendered(const TextImage& text) {
    if (text.surface == nullptr) {
        const std::string reason =
            std::string(gameFontPath) + " renders no text: " + SDL_GetError();
        fatalError("Can't load font: \n", reason.c_str());
    }
}

TextImage renderNumber(TTF_Font* font, std::int32_t value, NumberBuffer& buffer,
                       TextImage previous) {
    std::snprintf(buffer, sizeof buffer, "%d", value);
    TextImage image = renderText(font, buffer);
    releaseText(previous);
    return image;
}

void releaseText(TextImage& text) {
    releaseImage(text.surface);
    text.surface = nullptr;
}
