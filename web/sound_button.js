// The page's mute button: it switches the game's sound as key M does and shows the state,
// whichever of the two changed it. The page remembers nothing: every visit starts with sound.
//
// Browsers play a page's sound only after a key, a click or a touch on it, and a pad's buttons
// do not count: while none has come, a prompt says so and offers a button to tap. It shows from
// the start where the browser tells whether one has come, else when a sound is refused.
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
  function gestureCame() {
    // The browser counts the gesture before the page's listeners see it.
    if (activation && !activation.hasBeenActive) return;
    prompt.hidden = true;
    gestures.forEach(function (type) { window.removeEventListener(type, gestureCame, true); });
  }
  function askForGesture() {
    if (activation && activation.hasBeenActive) return;
    prompt.hidden = false;
    gestures.forEach(function (type) { window.addEventListener(type, gestureCame, true); });
  }
  Module.onSoundBlocked = askForGesture;
  promptButton.addEventListener('click', function () { Module.canvas.focus(); });
  if (activation) askForGesture();
})();
