// The page's mute button: it switches the game's sound as key M does and shows the state,
// whichever of the two changed it. The page remembers nothing: every visit starts with sound.
//
// Browsers play a page's sound only after a key, a click or a touch on it, and a pad's buttons
// do not count: while none has come, a prompt says so and offers a button to tap. It stays from
// the start where the browser tells whether one has come, else it shows when a sound is refused.
(function () {
  var button = document.getElementById('sound');
  var prompt = document.getElementById('sound-prompt');
  var promptButton = document.getElementById('sound-on');
  var activation = navigator.userActivation;

  function show(on) {
    button.textContent = on ? 'Ton: an (M)' : 'Ton: aus (M)';
    button.setAttribute('aria-pressed', on ? 'false' : 'true');
  }
  show(true);
  Module.onSoundSwitched = show;
  button.addEventListener('click', function () {
    if (Module.calledRun) Module._sternregen_toggle_sound();
    // The keys stay with the game.
    Module.canvas.focus();
  });

  var gestures = ['keydown', 'mousedown', 'pointerdown', 'pointerup', 'touchend', 'click'];
  function gestureCame(event) {
    // The browser counts the gesture before the page's listeners see it.
    if (activation && !activation.hasBeenActive) return;
    // A press on the prompt's button waits for its click, which would miss a button gone.
    if (event.type !== 'click' && event.type !== 'keydown' && prompt.contains(event.target)) return;
    prompt.hidden = true;
    gestures.forEach(function (type) { window.removeEventListener(type, gestureCame, true); });
  }
  function askForGesture() {
    prompt.hidden = !!(activation && activation.hasBeenActive);
    if (prompt.hidden) return;
    gestures.forEach(function (type) { window.addEventListener(type, gestureCame, true); });
  }
  Module.onSoundBlocked = askForGesture;
  promptButton.addEventListener('click', function () { Module.canvas.focus(); });
  // Shown at first, so that the line keeps its place.
  if (activation) askForGesture(); else prompt.hidden = true;
})();
