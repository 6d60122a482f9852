// Between the program's link (page_link.cpp) and the page's WebSocket (online.js, as
// Module.online).
mergeInto(LibraryManager.library, {
  // Gives the page its turn until a message comes, the link closes or ms have passed. Woken by
  // the message itself rather than polling with short sleeps, which a hidden page's browser
  // stretches to a second each: so a meeting begun while the page is hidden still measures the
  // round trip right.
  sternregen_online_wait__deps: ['$Asyncify', '$callUserCallback'],
  sternregen_online_wait: function(ms) {
    Asyncify.handleSleep(function(wakeUp) {
      var online = Module['online'];
      var timer = setTimeout(done, ms);
      function done() {
        clearTimeout(timer);
        online.wake = null;
        // After the page's own handler is through, and as the browser's other callbacks into
        // the program do, so that the program's end on the way (the meeting over) ends it
        // quietly rather than as an error of the page.
        Promise.resolve().then(function() {
          callUserCallback(function() { wakeUp(); });
        });
      }
      online.wake = done;
    });
  },
});
