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
        // A mark that a large paste wrote again holds both elements: the one
        // on the page, as Undo and Redo take the paste back and forth.
        if (!entry.element.isConnected && entry.elements)
            entry.element = entry.elements.find(e => e.isConnected) || entry.element;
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
    // The marks of the check among olds are now also the elements of news,
    // in the same order.
    r.moved = (olds, news) => olds.forEach((old, i) => {
        const entry = r.ids.get(old);
        if (!entry || !news[i])
            return;
        entry.elements = [...(entry.elements || [old]), news[i]];
        entry.element = news[i];
        r.ids.set(news[i], entry);
    });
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
    // Replace all is one edit of the engine, on one mark, and the same change
    // written into the others' text; when Undo or Redo takes back or redoes
    // that edit, the others follow, so the engine's one step stands for all
    // of them. Writing into the same text nodes keeps every other step of
    // the engine's history pointing at the text it was made on: by the time
    // the engine takes back an older step, the writes have been taken back.
    // A check's mark has text nodes of its own, written whole. A typed mark
    // is a stretch of a text node that other marks and steps share: only the
    // stretch is written, at a place that follows the changes before it.
    const placeOf = (node, offset) => {
        const place = document.createRange();
        place.setStart(node, offset);
        return place;
    };
    // Which of two runs of letters stands at a place, if either: the longer
    // is tried first, as the shorter one stands there followed by no letter.
    const runAt = (place, a, b) => {
        const node = place.startContainer;
        if (!node.isConnected || node.nodeType !== Node.TEXT_NODE)
            return null;
        return [a, b].sort((x, y) => y.length - x.length).find(run => node.data.startsWith(run, place.startOffset)) ?? null;
    };
    const writer = (entry, text, replacement) => {
        if (!entry.range) {
            const nodes = texts(entry.element).map(n => [n, n.data]);
            return applied => nodes.forEach(([node, before], i) => {
                node.data = applied ? (i ? '' : replacement) : before;
            });
        }
        const { startContainer: node, startOffset: start, endContainer } = entry.range;
        if (node !== endContainer || node.nodeType !== Node.TEXT_NODE)
            return null;
        const place = placeOf(node, start);
        return applied => {
            const [from, to] = applied ? [text, replacement] : [replacement, text];
            if (runAt(place, text, replacement) === from)
                place.startContainer.replaceData(place.startOffset, from.length, to);
        };
    };
    const write = (group, applied) => {
        group.writes.forEach(write => write(applied));
        group.applied = applied;
    };
    // What the engine's edit of a group shows now: its text, its replacement,
    // or neither. On a check's mark, the mark's text; on a typed mark, the
    // run where the edit put the replacement.
    const editedOn = (entry, text, replacement) => {
        if (!entry.range)
            return () => entry.element.isConnected ? entry.element.textContent : null;
        const selection = getSelection();
        const node = selection.focusNode;
        const start = selection.focusOffset - replacement.length;
        if (!node || node.nodeType !== Node.TEXT_NODE || start < 0 || !node.data.startsWith(replacement, start))
            return null;
        const place = placeOf(node, start);
        return () => runAt(place, text, replacement);
    };
    // Takes the engine's edit of a typed mark back and does it again, to see
    // that its place can be followed: the writes are made only then.
    const followed = group => {
        r.quiet = true;
        try {
            document.execCommand('undo');
            const undone = group.shown() === group.text;
            document.execCommand('redo');
            return undone && group.shown() === group.replacement;
        } finally {
            r.quiet = false;
        }
    };
    r.replaceAll = (text, replacement) => {
        r.update();
        const all = r.entries.filter(entry => entry.live && entry.text === text);
        if (!all.length)
            return 0;
        // The engine's edit is on a check's mark where there is one, or else
        // on the first typed mark: the engine's step must find its place as
        // it left it, so no write comes before it in its text node.
        const mark = all.find(entry => !entry.range) || all[0];
        const others = all.filter(entry => entry !== mark);
        const group = { text, replacement, applied: true, writes: others.map(entry => writer(entry, text, replacement)) };
        r.edit(mark.range || mark.element, replacement);
        group.shown = editedOn(mark, text, replacement);
        // Where a mark cannot be written, or the edit's place followed
        // through Undo, the others are edits of their own.
        if (group.writes.includes(null) || !group.shown || (mark.range && !followed(group))) {
            for (const entry of others)
                r.edit(entry.range || entry.element, replacement);
            r.update();
            return all.length;
        }
        write(group, true);
        group.seen = group.shown();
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
            const now = group.shown();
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
