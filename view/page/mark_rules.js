// Installed into every document beside the editing rules: the marks follow
// every change of the text.
(function () {
    const registry = window.__quillemMarkRegistry();
    document.addEventListener('input', event => registry.entries.length && registry.changed(event), true);
})();
