// The blocks of lines of a large page (see BlockBody) that are out of view
// are not laid out: showing the page, and an edit or a selection in it, then
// costs the engine the blocks in view, not the whole text. Until a block has
// been shown once it is taken to be as high as its 16 lines are in a window
// of middling width.
// The engine cannot place a caret in a block it has not laid out: a caret
// moved by the keys, or a selection made by the program, would land at the
// start of that block. So the first and last blocks are always laid out
// (Ctrl+Home, Ctrl+End), before a caret key the blocks around the caret are
// too, far enough for a Page Down, and before the program selects a mark,
// the mark's block.
(function () {
    const blocks = 'div[data-quillem-lines]';
    const skipping = new CSSStyleSheet();
    skipping.replaceSync(`${blocks} { content-visibility: auto; contain-intrinsic-size: auto 48em; }
                          ${blocks}:first-of-type, ${blocks}:last-of-type { content-visibility: visible; }`);
    const near = new CSSStyleSheet();
    let shownRule = '';
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, skipping, near];
    window.__quillemLayOutAround = (node, reach) => {
        const element = node && (node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement);
        const block = element && element.closest(blocks);
        if (!block)
            return;
        let index = 1;
        for (let b = block.previousElementSibling; b; b = b.previousElementSibling)
            index += b.nodeName === 'DIV';
        const rule = `${blocks}:nth-of-type(n + ${Math.max(1, index - reach)}):nth-of-type(-n + ${index + reach})
                      { content-visibility: visible; }`;
        // A held key repeats: the same rule again would make the engine
        // restyle every block for nothing.
        if (rule !== shownRule)
            near.replaceSync(shownRule = rule);
    };
    document.addEventListener('keydown', event => {
        if (/^(Arrow|Page|Home$|End$)/.test(event.key))
            window.__quillemLayOutAround(getSelection().focusNode, 3);
    }, true);
})();
