// The check's marks, each known by its number among the marks of the check
// (document order), which the error list keeps. A mark holds its syllable
// while its element is in the page with that text and nothing else in it;
// an edit that takes the syllable away or changes it leaves the element in
// place, shown as plain text, so that Undo brings the syllable back into it.
// Marks made while the writer types (typed_marks.js) are entries of the same
// list, held by a live range of the text instead of an element; the entries
// stay in text order, each id its place in the list.
// Shared by the calls and by the page's own rules, in the application world:
// the registry is made on first use and kept with the document.
window.__quillemMarkRegistry = () => window.__quillemMarks || (window.__quillemMarks = (() => {
    const r = { entries: [], ids: new WeakMap(), groups: [] };
    // The text of the page before a point (a node and an offset, as a
    // range's start), its last units up to most: what the program weighs a
    // syllable there with. A line break or a block's edge is written as a
    // newline, so that the runs of two lines stay apart.
    r.textBeforeUnits = 16384;
    r.textBefore = (container, offset, most) => {
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
        const parts = [];
        let length = 0;
        const add = part => {
            if (part.length > most - length)
                part = part.slice(part.length - (most - length));
            parts.push(part);
            length += part.length;
        };
        const take = node => add(node.nodeType === Node.TEXT_NODE ? node.data
                                 : node.nodeName === 'BR' || node.nodeName === 'DIV' ? '\n' : '');
        if (container.nodeType === Node.TEXT_NODE) {
            add(container.data.slice(0, offset));
            walker.currentNode = container;
        } else if (offset < container.childNodes.length) {
            walker.currentNode = container.childNodes[offset];
        } else {
            let last = container;
            while (last.lastChild)
                last = last.lastChild;
            walker.currentNode = last;
            if (last !== container)
                take(last);
        }
        while (length < most && walker.previousNode())
            take(walker.currentNode);
        return parts.reverse().join('');
    };
    r.typedMarks = window.__quillemTypedMarks?.(r);
    const changedSheet = new CSSStyleSheet();
    // The context check's marks stand apart from the red ones; a mark whose
    // syllable an edit has changed looks like the text around it.
    changedSheet.replaceSync('font[data-quillem-context] { color: #1f5fbf; text-decoration: underline wavy #1f5fbf;'
                             + ' text-decoration-skip-ink: none; text-underline-offset: 0.3em; }'
                             + ' font[data-quillem-changed] { color: inherit; text-decoration: none; }');
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, changedSheet];
    const texts = element => {
        const nodes = [];
        for (let n = element.firstChild; n; n = n.nextSibling) {
            if (n.nodeType !== Node.TEXT_NODE)
                return null;
            nodes.push(n);
        }
        return nodes;
    };
    r.holds = entry => {
        if (entry.hidden)
            return false;
        if (entry.range)
            return entry.range.toString() === entry.text;
        const element = entry.element;
        if (!element.isConnected)
            return false;
        // The usual case, a mark with one text node, without building a text.
        const first = element.firstChild;
        if (first && first === element.lastChild && first.nodeType === Node.TEXT_NODE)
            return first.data === entry.text;
        const nodes = texts(element);
        return nodes !== null && nodes.map(n => n.data).join('') === entry.text;
    };
    r.number = () => {
        r.entries = [];
        r.ids = new WeakMap();
        r.groups = [];
        for (const font of document.getElementsByTagName('font')) {
            if ((font.getAttribute('color') || '').toLowerCase() !== 'red')
                continue;
            const entry = { id: r.entries.length, element: font, text: font.textContent, live: true };
            r.ids.set(font, entry);
            r.entries.push(entry);
        }
        r.typedMarks?.start();
        return r.entries.length;
    };
    // Brings each mark's state and look in step with the page; true when
    // one has come or gone.
    r.update = () => {
        let changed = false;
        for (const entry of r.entries) {
            const live = r.holds(entry);
            if (live === entry.live)
                continue;
            entry.live = live;
            entry.element?.toggleAttribute('data-quillem-changed', !live);
            changed = true;
        }
        if (changed)
            r.typedMarks?.draw();
        return changed;
    };
    r.live = id => {
        const entry = r.entries[id];
        return entry && r.holds(entry) ? entry : null;
    };
    // The mark's text is replaced by typing over it, the one kind of edit
    // the engine does quickly on a large page (a pasted fragment takes it
    // seconds). The engine keeps the element around the new text, so Undo
    // puts the syllable back into it.
    // The program brings its list in step after its own replacements: the
    // page need not tell it.
    // mark is the element of a mark, or the range of a typed one.
    r.edit = (mark, text) => {
        const typed = mark instanceof Range;
        // Absent where the view's rules did not run; then nothing skips layout.
        window.__quillemLayOutAround?.(typed ? mark.startContainer : mark, 0);
        const range = typed ? mark.cloneRange() : document.createRange();
        if (!typed)
            range.selectNodeContents(mark);
        const selection = getSelection();
        selection.removeAllRanges();
        selection.addRange(range);
        r.quiet = true;
        try {
            document.execCommand('insertText', false, text);
        } finally {
            r.quiet = false;
        }
        // Setting the caret ends the typing, so that what the user types
        // next is an edit of its own and not undone with this one.
        if (selection.focusNode)
            selection.collapse(selection.focusNode, selection.focusOffset);
    };
    // Replace all is one edit of the engine, on the first mark, and the same
    // change written into the others' text; when Undo or Redo takes back or
    // redoes that edit, the others follow, so the engine's one step stands
    // for all of them. Writing into the same text nodes keeps every other
    // step of the engine's history pointing at the text it was made on.
    const write = (group, applied) => {
        for (const nodes of group.writes)
            nodes.forEach(([node, before], i) => { node.data = applied ? (i ? '' : group.replacement) : before; });
        group.applied = applied;
    };
    // A typed mark lies inside a text node that other steps of the history
    // point into, so it cannot be written that way: each is an edit of its own.
    r.replaceAll = (text, replacement) => {
        r.update();
        const all = r.entries.filter(entry => entry.live && entry.text === text);
        for (const entry of all.filter(entry => entry.range))
            r.edit(entry.range, replacement);
        const targets = all.filter(entry => !entry.range);
        if (!targets.length) {
            r.update();
            return all.length;
        }
        const group = { mark: targets[0].element, text, replacement, applied: true,
                        writes: targets.slice(1).map(entry => texts(entry.element).map(n => [n, n.data])) };
        r.edit(group.mark, replacement);
        write(group, true);
        group.seen = group.mark.textContent;
        r.groups.push(group);
        r.update();
        return all.length;
    };
    // After every change of the page's text: a replace all follows its edit
    // through Undo and Redo, and the marks' states are brought in step; the
    // program hears when an entry has come or gone.
    r.changed = event => {
        const history = event.inputType === 'historyUndo' || event.inputType === 'historyRedo';
        for (const group of r.groups) {
            const now = group.mark.isConnected ? group.mark.textContent : null;
            if (history && group.applied && group.seen === group.replacement && now === group.text)
                write(group, false);
            else if (history && !group.applied && group.seen === group.text && now === group.replacement)
                write(group, true);
            group.seen = now;
        }
        if (r.update() && !r.quiet)
            console.debug('quillem:marks-changed');
    };
    return r;
})());
