// Check as you type, once the page has been checked: the lines the writer
// changes are told to the program after a pause, which answers with the runs
// it marks in each (rejected, or found by the context check with its
// corrections), and those become marks of the registry (marks.js).
// A typed mark is a live range of the text, drawn as a background layer of
// a pseudo-element of the root, from a style sheet: no node of the document
// is added or changed. The engine's undo steps point at text nodes and
// offsets, and even a node added outside the body changes how it groups the
// writer's typing into steps; Save never sees a typed mark either.
// Part of the page's library, made with the registry of each document.
window.__quillemTypedMarks = r => {
    const blocks = 'div[data-quillem-lines]';
    let tracking = false;
    // Nodes at or beside which the text changed since the lines were last asked.
    const dirty = new Set();
    let pending = [];
    // The run the caret is in, left unmarked until the caret leaves it.
    let held = null;
    // When to tell the program, or 0. Timers do not run where page script is
    // off, as here: animation frames do, while one is asked for.
    let due = 0;
    let polling = false;
    let composing = false;
    const typed = new Set();
    const sheet = new CSSStyleSheet();
    let drawn = '';
    let drawQueued = false;

    // The time the page spends on the writer's edits for this feature, for
    // the benchmark: calls, total and longest, in milliseconds.
    const spent = { calls: 0, total: 0, longest: 0 };
    const timed = handler => (...args) => {
        const begun = performance.now();
        handler(...args);
        const took = performance.now() - begun;
        ++spent.calls;
        spent.total += took;
        spent.longest = Math.max(spent.longest, took);
    };

    const inBody = node => !!node && !!document.body && document.body.contains(node);
    const poll = () => {
        if (due && performance.now() < due) {
            requestAnimationFrame(poll);
            return;
        }
        polling = false;
        if (due && tracking && !composing)
            console.debug('quillem:lines-changed');
        due = 0;
    };
    // At most 300 ms after the last key; sooner once a syllable or a line is
    // ended.
    const schedule = delay => {
        due = composing ? 0 : performance.now() + delay;
        if (due && !polling) {
            polling = true;
            requestAnimationFrame(poll);
        }
    };
    const observer = new MutationObserver(timed(records => {
        for (const record of records) {
            if (!inBody(record.target))
                continue;
            if (record.type === 'characterData') {
                dirty.add(record.target);
                continue;
            }
            record.addedNodes.forEach(node => dirty.add(node));
            dirty.add(record.previousSibling || record.target.firstChild);
            dirty.add(record.nextSibling || record.target.lastChild);
        }
        dirty.delete(null);
        draw();
    }));
    const onInput = timed(event => {
        const ended = event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph' ||
                      /[\u0F0B-\u0F14 \u00A0]$/.test(event.data || '');
        schedule(ended ? 20 : 300);
    });
    const caretIn = range => {
        const selection = getSelection();
        return selection.rangeCount > 0 && selection.isCollapsed &&
               range.comparePoint(selection.focusNode, selection.focusOffset) === 0;
    };
    const onSelection = timed(() => {
        if (held && !caretIn(held)) {
            dirty.add(held.startContainer);
            held = null;
            schedule(20);
        }
    });
    const onCompositionStart = () => {
        composing = true;
        schedule(0);
    };
    const onCompositionEnd = () => {
        composing = false;
        schedule(20);
    };
    const listeners = [
        ['input', onInput], ['selectionchange', onSelection], ['compositionstart', onCompositionStart],
        ['compositionend', onCompositionEnd], ['scroll', () => draw()],
    ];

    // The lines around a node: the text between the line breaks before and
    // after it, within its block.
    const addLines = (node, lines) => {
        if (node.nodeName === 'DIV' || node === document.body) {
            if (node.firstChild)
                addLines(node.firstChild, lines);
            if (node.lastChild && node.lastChild !== node.firstChild)
                addLines(node.lastChild, lines);
            return;
        }
        const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
        const container = element.closest(blocks) || document.body;
        const walker = document.createTreeWalker(container, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
        const breakFrom = (from, forward) => {
            walker.currentNode = from;
            while (forward ? walker.nextNode() : walker.previousNode())
                if (walker.currentNode.nodeName === 'BR')
                    return walker.currentNode;
            return null;
        };
        const add = (startBreak, endBreak) => {
            const key = startBreak || container;
            if (lines.has(key))
                return;
            const range = document.createRange();
            if (startBreak)
                range.setStartAfter(startBreak);
            else
                range.setStart(container, 0);
            if (endBreak)
                range.setEndBefore(endBreak);
            else
                range.setEnd(container, container.childNodes.length);
            lines.set(key, { container, startBreak, endBreak, range, text: range.toString() });
        };
        if (node.nodeName === 'BR') {
            add(breakFrom(node, false), node);
            add(node, breakFrom(node, true));
        } else {
            add(breakFrom(node, false), breakFrom(node, true));
        }
    };

    // The text nodes of a line, each with the offset of its first unit.
    const textsOf = line => {
        const walker = document.createTreeWalker(line.container, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
        walker.currentNode = line.startBreak || line.container;
        const texts = [];
        let offset = 0;
        while (walker.nextNode() && walker.currentNode !== line.endBreak) {
            const node = walker.currentNode;
            if (node.nodeType === Node.TEXT_NODE) {
                texts.push({ node, start: offset });
                offset += node.length;
            }
        }
        return texts;
    };
    // The place of a line offset: the start of a run at the start of a node,
    // its end at the end of one.
    const placeOf = (texts, offset, isEnd) => {
        for (const { node, start } of texts)
            if (isEnd ? offset <= start + node.length : offset < start + node.length)
                return [node, offset - start];
        const last = texts[texts.length - 1];
        return [last.node, last.node.length];
    };
    // Where an entry stands against a range: before it, inside or after it;
    // null when its text has left the page.
    const against = (entry, range) => {
        if (entry.element)
            return entry.element.isConnected ? range.comparePoint(entry.element, 0) : null;
        return entry.range.startContainer.isConnected
            ? range.comparePoint(entry.range.startContainer, entry.range.startOffset) : null;
    };
    // The first entry not before range; entries whose text has gone are
    // skipped over, the others are in text order.
    const firstFrom = range => {
        let low = 0, high = r.entries.length;
        while (low < high) {
            const middle = (low + high) >> 1;
            let at = middle, place = null;
            for (; at < high && (place = against(r.entries[at], range)) === null; ++at) {}
            if (place === null || place >= 0)
                high = middle;
            else
                low = at + 1;
        }
        return low;
    };

    // The one place where marks are made by typing: the line's entries
    // again, from the runs the program marks in it. A mark of the check
    // that is still a marked run stays the same entry; the others are
    // hidden until their line is checked again.
    const markLine = (line, runs) => {
        const texts = textsOf(line);
        const items = [];
        const fonts = new Map();
        for (const { node, start } of texts) {
            const font = node.parentElement.closest('font');
            const entry = font && r.ids.get(font);
            if (!entry)
                continue;
            const span = fonts.get(entry);
            fonts.set(entry, span ? [span[0], start + node.length] : [start, start + node.length]);
        }
        for (const [entry, [start, end]] of fonts) {
            const run = runs.find(run => run[0] === start && run[1] === end);
            entry.hidden = !run;
            // Edited inside and still rejected: the mark holds its new text.
            if (run)
                entry.text = entry.element.textContent;
            entry.corrections = run?.[2] || [];
            items.push([start, entry]);
        }
        if (held && line.range.comparePoint(held.startContainer, held.startOffset) === 0)
            held = null;
        for (const [start, end, corrections] of runs) {
            if (start >= end || !texts.length || items.some(([at, entry]) => at === start && entry.element && !entry.hidden))
                continue;
            const range = document.createRange();
            range.setStart(...placeOf(texts, start, false));
            range.setEnd(...placeOf(texts, end, true));
            if (caretIn(range)) {
                held = range;
                continue;
            }
            items.push([start, { range, text: range.toString(), live: true, frame: null, corrections: corrections || [] }]);
        }
        items.sort((a, b) => a[0] - b[0]);
        const from = firstFrom(line.range);
        let to = from;
        for (let place; to < r.entries.length && ((place = against(r.entries[to], line.range)) === null || place === 0); ++to) {}
        const old = r.entries.slice(from, to);
        for (const entry of old)
            if (entry.range)
                forget(entry);
        const made = items.map(item => item[1]);
        for (const entry of made)
            if (entry.range)
                typed.add(entry);
        r.entries.splice(from, to - from, ...made);
        for (let id = from; id < r.entries.length; ++id)
            r.entries[id].id = id;
        for (const entry of made) {
            const live = r.holds(entry);
            if (live !== entry.live)
                entry.element?.toggleAttribute('data-quillem-changed', !(entry.live = live));
        }
        return { at: from, removed: to - from, added: made.map(entry => entry.text),
                 corrections: made.map(entry => entry.corrections || []) };
    };

    const forget = entry => {
        typed.delete(entry);
        entry.frame = null;
    };

    // The marks are placed in the page's coordinates, so that scrolling
    // moves them with the text; those of a block out of view are left out
    // rather than placed, which would make the engine lay that block out.
    const draw = () => {
        if (drawQueued || (!typed.size && !drawn))
            return;
        drawQueued = true;
        requestAnimationFrame(timed(() => {
            drawQueued = false;
            drawNow();
        }));
    };
    const rectsOf = (entry, always) => {
        if (!entry.live)
            return [];
        const node = entry.range.startContainer;
        const block = (node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement)?.closest(blocks);
        const bounds = block && !always ? block.getBoundingClientRect() : null;
        if (bounds && (bounds.bottom < -innerHeight || bounds.top > 2 * innerHeight))
            return [];
        return Array.from(entry.range.getClientRects()).filter(rect => rect.width > 0);
    };
    const drawNow = () => {
        const layers = [];
        let right = 0, bottom = 0;
        const paint = (color, left, top, width, height) => {
            layers.push(`linear-gradient(${color}, ${color}) ${left}px ${top}px / ${width}px ${height}px no-repeat`);
            right = Math.max(right, left + width);
            bottom = Math.max(bottom, top + height);
        };
        for (const entry of typed) {
            for (const rect of rectsOf(entry, false)) {
                const [left, top] = [rect.left + scrollX, rect.top + scrollY];
                // The frame of a jump, as the program wrote it on the mark's
                // stand-in (see box below), over the mark's own look.
                const frame = entry.frame?.style;
                if (frame && frame.borderTopStyle === 'solid') {
                    const edge = frame.borderTopColor || '#000000';
                    paint(edge, left, top, rect.width, 1);
                    paint(edge, left, top + rect.height - 1, rect.width, 1);
                    paint(edge, left, top, 1, rect.height);
                    paint(edge, left + rect.width - 1, top, 1, rect.height);
                }
                // A context check's finding in the blue of its marks.
                const suspect = entry.corrections?.length > 0;
                paint(suspect ? '#1f5fbf' : 'red', left, top + rect.height - 2, rect.width, 2);
                paint(frame?.backgroundColor || (suspect ? 'rgba(31, 95, 191, 0.15)' : 'rgba(255, 0, 0, 0.15)'),
                      left, top, rect.width, rect.height);
            }
        }
        const css = layers.length ? `html::after { content: ''; position: absolute; left: 0; top: 0;
            width: ${Math.ceil(right)}px; height: ${Math.ceil(bottom)}px; pointer-events: none;
            background: ${layers.join(', ')}; }` : '';
        if (css !== drawn)
            sheet.replaceSync(drawn = css);
    };

    // No typed mark, and nothing waiting to be told.
    const reset = () => {
        for (const entry of typed)
            forget(entry);
        dirty.clear();
        pending = [];
        held = null;
        draw();
    };

    return {
        start: () => {
            reset();
            if (tracking)
                return;
            tracking = true;
            if (!document.adoptedStyleSheets.includes(sheet))
                document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
            observer.observe(document, { subtree: true, childList: true, characterData: true });
            for (const [name, listener] of listeners)
                document.addEventListener(name, listener, true);
            addEventListener('resize', draw);
        },
        stop: () => {
            if (!tracking)
                return;
            tracking = false;
            observer.disconnect();
            due = 0;
            for (const [name, listener] of listeners)
                document.removeEventListener(name, listener, true);
            removeEventListener('resize', draw);
            reset();
        },
        changedLines: () => {
            const lines = new Map();
            for (const node of dirty)
                if (inBody(node))
                    addLines(node, lines);
            dirty.clear();
            pending = [...lines.values()];
            return pending.map(line => ({
                text: line.text,
                before: r.textBefore(line.range.startContainer, line.range.startOffset, r.textBeforeUnits),
            }));
        },
        markLines: rejected => {
            const changes = [];
            pending.forEach((line, i) => {
                // Changed since it was asked: it is asked again.
                if (line.range.toString() !== line.text || (line.startBreak && !line.startBreak.isConnected)) {
                    dirty.add(line.startBreak || line.container.firstChild);
                    return;
                }
                changes.push(markLine(line, rejected[i] || []));
            });
            pending = [];
            if (dirty.size)
                schedule(20);
            draw();
            return changes;
        },
        draw,
        // Nothing waits to be told to the program: for tests and benchmarks.
        idle: () => !due && !pending.length,
        spent: () => ({ ...spent }),
        // The typed mark drawn at a point of the view.
        at: (x, y) => {
            for (const entry of typed)
                if (rectsOf(entry, false).some(b => x >= b.left && x < b.right && y >= b.top && y < b.bottom))
                    return entry;
            return null;
        },
        // What stands for a typed mark where the program wants an element:
        // an element outside the document whose style the jump's frame is
        // written on and drawn from, and which scrolls to the mark.
        box: entry => {
            if (!entry.frame) {
                entry.frame = document.createElement('span');
                entry.frame.scrollIntoView = () => {
                    window.__quillemLayOutAround?.(entry.range.startContainer, 0);
                    const rect = entry.range.getBoundingClientRect();
                    scrollBy(0, rect.top);
                };
            }
            return entry.frame;
        },
    };
};
