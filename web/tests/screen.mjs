// Reading the game's picture: screenshots of the page's canvas and the game's sprites as
// pixels, through ImageMagick, and the questions the test asks of them.
import { execFile } from 'node:child_process';

function toPixels(input, source) {
  return new Promise((resolve, reject) => {
    const child = execFile('convert', [input, '-depth', '8', 'ppm:-'],
      { encoding: 'buffer', maxBuffer: 64 << 20 }, (error, stdout) => {
        if (error) return reject(error);
        // A binary PPM: "P6", width, height and the largest value, then RGB triples.
        const header = stdout.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
        if (!header) return reject(new Error(`no picture from ${input}`));
        resolve({
          width: Number(header[1]),
          height: Number(header[2]),
          rgb: stdout.subarray(header[0].length),
        });
      });
    if (source) child.stdin.end(source);
  });
}

export function loadImage(path) {
  return toPixels(path);
}

// What the page shows of the canvas, pixel for pixel while it is shown at its own size.
export async function canvasShot(page) {
  return toPixels('png:-', await page.locator('#screen').screenshot());
}

function pixel(image, x, y) {
  const at = (y * image.width + x) * 3;
  return [image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]];
}

// Text is pure red; anti-aliased edges are allowed some darkening and some white.
function isRed([r, g, b]) {
  return r > 190 && g < 77 && b < 77;
}

export function redPixels(shot, x, y, w, h) {
  let count = 0;
  for (let row = y; row < y + h; row++) {
    for (let column = x; column < x + w; column++) {
      if (isRed(pixel(shot, column, row))) count++;
    }
  }
  return count;
}

// The red pixels of a rectangle as a string: a new text changes it.
export function redPattern(shot, x, y, w, h) {
  let pattern = '';
  for (let row = y; row < y + h; row++) {
    for (let column = x; column < x + w; column++) {
      pattern += isRed(pixel(shot, column, row)) ? '#' : '.';
    }
  }
  return pattern;
}

// The smallest rectangle around the red pixels inside x, y, w, h.
export function redBounds(shot, x, y, w, h) {
  let left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity;
  for (let row = y; row < y + h; row++) {
    for (let column = x; column < x + w; column++) {
      if (!isRed(pixel(shot, column, row))) continue;
      left = Math.min(left, column);
      right = Math.max(right, column);
      top = Math.min(top, row);
      bottom = Math.max(bottom, row);
    }
  }
  return { left, top, width: right - left + 1, height: bottom - top + 1 };
}

export function countColour(shot, [r, g, b]) {
  let count = 0;
  for (let at = 0; at < shot.rgb.length; at += 3) {
    if (shot.rgb[at] === r && shot.rgb[at + 1] === g && shot.rgb[at + 2] === b) count++;
  }
  return count;
}

export const keyColour = [254, 254, 254];

// Every pixel of the sprite but its key colour is on the screen with its top-left corner at
// (x, y), apart from what lies off the screen: nothing drawn later covers it.
export function spriteAt(shot, sprite, x, y) {
  for (let row = 0; row < sprite.height; row++) {
    for (let column = 0; column < sprite.width; column++) {
      const wanted = pixel(sprite, column, row);
      if (wanted.every((value, i) => value === keyColour[i])) continue;
      if (x + column < 0 || x + column >= shot.width || y + row < 0 || y + row >= shot.height) {
        continue;
      }
      const shown = pixel(shot, x + column, y + row);
      if (shown.some((value, i) => value !== wanted[i])) return false;
    }
  }
  return true;
}

// The columns in steps of 10 from 10 to 1000 at which the sprite stands in row y.
export function spriteColumns(shot, sprite, y) {
  const columns = [];
  for (let x = 10; x <= 1000; x += 10) {
    if (spriteAt(shot, sprite, x, y)) columns.push(x);
  }
  return columns;
}

// What the game's screens show, as every test asks it.

// The menu's three entries are all there.
export function menuShown(shot) {
  return [300, 350, 400].every((y) => redPixels(shot, 400, y, 300, 30) > 100);
}

// The single-player game's "Punkte:" at the top right, with its number.
export function singlePlayerHud(shot) {
  return redPixels(shot, 900, 50, 65, 25) > 50 && redPixels(shot, 970, 50, 50, 25) > 10;
}

// The match's three labels ("Spieler 1 Punkte:", "Spieler 2 Punkte:", "Zeit:"), each with its
// number.
const twoPlayerLabels = [[800, 50, 155], [40, 50, 155], [500, 50, 45]];
const twoPlayerNumbers = [[960, 50], [200, 50], [550, 50]];

export function twoPlayerHud(shot) {
  return twoPlayerLabels.every(([x, y, w]) => redPixels(shot, x, y, w, 25) > 50) &&
    twoPlayerNumbers.every(([x, y]) => redPixels(shot, x, y, 40, 25) > 10);
}

// "GAME OVER" in the middle, or a match's winner's line in the same place.
export function endLineShown(shot) {
  return redPixels(shot, 450, 350, 200, 40) > 100;
}

// The countdown after "Zeit:" in a match, as a pattern that changes with each step.
export const countdownBox = [550, 50, 40, 25];
export function countdown(shot) {
  return redPattern(shot, ...countdownBox);
}
