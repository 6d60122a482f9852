// The page's panels: the kept games, and whatever else the page offers beside the game. One is
// open at a time, beside the picture or below it and never over it; page.css decides the room
// it takes, and docs/panels.md says how to add one. A panel is a section.panel in #panels with
// a button.panel-tab for it in the line of keys (aria-controls names the section); the tab
// opens it, and closes it again, and opening another closes it. The open one's id is on the
// body as data-panel, for page.css.
var panels = (function () {
  var opened = {};

  function tabOf(panel) {
    return document.querySelector('.panel-tab[aria-controls="' + panel.id + '"]');
  }

  // Opens the panel with this id, closing the one open before; null closes them all.
  function open(id) {
    document.querySelectorAll('#panels > .panel').forEach(function (panel) {
      var shown = panel.id === id;
      panel.hidden = !shown;
      var tab = tabOf(panel);
      if (tab) tab.setAttribute('aria-expanded', String(shown));
    });
    if (id) document.body.dataset.panel = id; else delete document.body.dataset.panel;
    if (id && opened[id]) opened[id]();
  }

  // Tabs added later work as well as those in index.html.
  document.addEventListener('click', function (event) {
    var tab = event.target.closest && event.target.closest('.panel-tab');
    if (!tab) return;
    var id = tab.getAttribute('aria-controls');
    open(document.body.dataset.panel === id ? null : id);
  });

  return {
    open: open,
    close: function () { open(null); },
    // The id of the open panel, or null.
    current: function () { return document.body.dataset.panel || null; },
    // Calls action each time the panel opens, to bring what it shows up to date.
    whenOpened: function (id, action) { opened[id] = action; },
  };
})();
