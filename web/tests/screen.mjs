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

// The menu's three entries are all there.
export function menuShown(shot) {
  return [300, 350, 400].every((y) => redPixels(shot, 400, y, 300, 30) > 100);
}
