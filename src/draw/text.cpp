/*
 * Opens the game font and turns strings and numbers into tracked surfaces, ending the process
 * where a font or a required text fails. initText comes first, then a font is opened, rendered
 * with and closed. Fonts and images are counted apart, so each opening needs one close and each
 * rendering one release.
 */
#include "draw/text.h"

#include "draw/data_file.h"
#include "draw/images.h"
#include "draw/lit_pixels.h"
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
    const std::string notRegular = notRegularFileReason(gameFontPath);
    if (!notRegular.empty()) {
        fatalError("Can't load font: \n", notRegular.c_str());
    }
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

TextImage renderRequiredText(TTF_Font* font, const char* text) {
    // So that the cause given is this rendering's, not an older one's.
    SDL_ClearError();
    TextImage image = renderText(font, text);
    // Stays empty while the rendering is usable; any text in it ends the process below.
    std::string reason;
    if (image.surface == nullptr) {
        const std::string cause = SDL_GetError();
        reason =
            std::string(gameFontPath) + " renders no text" + (cause.empty() ? "" : ": " + cause);
    } else if (!hasLitPixel(image.surface)) {
        reason = std::string(gameFontPath) + " renders \"" + text + "\" without one visible pixel";
    }
    if (!reason.empty()) {
        fatalError("Can't load font: \n", reason.c_str());
    }
    return image;
}

TextImage renderNumber(TTF_Font* font, std::int32_t value, NumberBuffer& buffer,
                       TextImage previous) {
    // The longest value, -2147483648, takes 12 bytes with its terminator.
    std::snprintf(buffer, sizeof buffer, "%d", value);
    TextImage image = renderText(font, buffer);
    // previous is a copy: the caller's own TextImage points at a freed surface until the result
    // overwrites it.
    releaseText(previous);
    return image;
}

void releaseText(TextImage& text) {
    releaseImage(text.surface);
    text.surface = nullptr;
}
