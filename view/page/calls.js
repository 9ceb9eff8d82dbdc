// The calls of the view into the page, defined once for each document in the
// application world, where the view runs its calls (page script is off). The
// view passes each call its values and takes back what it returns; a throw
// fails the call with its message.
window.__quillemCalls = (() => {
    const marks = () => window.__quillemMarkRegistry();

    // Types plain text at the selection: the text of each line, and a line
    // break between two. Typing keeps every character: spaces that would
    // collapse are written as no-break spaces, which Save reads as spaces,
    // where inserted mark-up would lose them, and a line break stays in the
    // block of lines it is typed in. Typing commands at one caret are one
    // step for Undo.
    const typePlain = text => text.split(/\r\n|\r|\n/).forEach((line, i) => {
        if (i)
            document.execCommand('insertLineBreak');
        if (line)
            document.execCommand('insertText', false, line);
    });
    // Inserts plain text at the selection; many lines go in at once
    // (large_paste.js).
    const insertPlain = text => window.__quillemLargePaste(text) || typePlain(text);

    // The elements handed out as handles, by number. Holding them here keeps
    // an element alive after it has left the page, as the program expects.
    // The numbers come from the view and are never reused, so a handle from an
    // earlier document names nothing in this one: its element went with that
    // document, reads of it give nothing and writes change nothing.
    const elements = window.__quillemElements || (window.__quillemElements = new Map());

    // A misspelt property name would otherwise read as nothing and write an
    // unused field.
    const checkStyle = (e, name) => {
        if (typeof e.style[name] !== 'string')
            throw new Error('No style property ' + name);
    };

    // What a context menu or the list needs to know of a mark: its text, the
    // syllables around it in its phrase and the text of the page before it.
    // mark is an element, or a range whose ends lie in text nodes.
    const around = (mark, backwards) => {
        let text = '';
        let from = mark;
        if (mark instanceof Range) {
            const node = backwards ? mark.startContainer : mark.endContainer;
            const offset = backwards ? mark.startOffset : mark.endOffset;
            if (node.nodeType === Node.TEXT_NODE)
                text = backwards ? node.data.slice(0, offset) : node.data.slice(offset);
            from = node;
        }
        for (let n = backwards ? from.previousSibling : from.nextSibling; n && text.length < 64;
             n = backwards ? n.previousSibling : n.nextSibling) {
            if (n.nodeName === 'BR')
                break;
            text = backwards ? n.textContent + text : text + n.textContent;
        }
        const found = backwards ? /([\u0F40-\u0FBC]+)\u0F0B$/.exec(text) : /^\u0F0B([\u0F40-\u0FBC]+)/.exec(text);
        return found ? found[1] : '';
    };
    const describe = id => {
        const registry = marks();
        const entry = registry.live(id);
        if (!entry)
            return null;
        const mark = entry.range || entry.element;
        let start = mark;
        if (!(mark instanceof Range)) {
            start = document.createRange();
            start.setStartBefore(mark);
        }
        return {
            id, text: entry.text, before: around(mark, true), after: around(mark, false),
            textBefore: registry.textBefore(start.startContainer, start.startOffset, registry.textBeforeUnits),
        };
    };

    // The answer of a call that changes marks, with the numbers of the marks
    // gone after it: the list follows in the same call.
    // Where only the entries that the call changed need a look (each edit of
    // the writer has brought the others in step), current is true: on a
    // large page a look at every mark takes the engine longer than the rest.
    const withGoneMarks = (answer, current) => {
        const registry = marks();
        if (!current)
            registry.update();
        const gone = [];
        registry.entries.forEach((entry, id) => entry.live || gone.push(id));
        return { value: answer, gone };
    };

    return {
        typePlain,
        insertPlain,

        setDesignMode: mode => {
            document.designMode = mode;
        },
        bodyInnerHtml: () => document.body ? document.body.innerHTML : '',
        setBodyInnerHtml: html => {
            if (!document.body)
                throw new Error('The page has no body');
            // Marks made while typing belong to the text that goes.
            marks().typedMarks?.stop();
            document.body.innerHTML = html;
        },
        // The view's rules carry out the commands that need them (absent
        // where the rules did not run).
        command: name => {
            if (window.__quillemCommand)
                __quillemCommand(name);
            else
                document.execCommand(name);
        },
        paste: text => {
            if (window.__quillemCommand)
                __quillemCommand('paste', text);
            else
                insertPlain(text);
        },
        edited: () => window.__quillemEdited === true,
        clearEdited: () => {
            window.__quillemEdited = false;
        },

        fontElement: (index, id) => {
            const e = document.getElementsByTagName('font').item(index);
            if (!e)
                return false;
            elements.set(id, e);
            return true;
        },
        scrollIntoView: id => {
            const e = elements.get(id);
            if (e)
                e.scrollIntoView(true);
        },
        styleProperty: (id, name) => {
            const e = elements.get(id);
            if (!e)
                return '';
            checkStyle(e, name);
            return e.style[name];
        },
        setStyleProperty: (id, name, value) => {
            const e = elements.get(id);
            if (!e)
                return;
            checkStyle(e, name);
            e.style[name] = value;
            marks().typedMarks?.draw();
        },
        // The values come back in the order of the names.
        styleProperties: (id, names) => {
            const e = elements.get(id);
            return names.map(name => {
                if (!e)
                    return '';
                checkStyle(e, name);
                return e.style[name];
            });
        },
        // [name, value] pairs, written in order.
        setStyleProperties: (id, pairs) => {
            const e = elements.get(id);
            if (!e)
                return;
            for (const [name, value] of pairs) {
                checkStyle(e, name);
                e.style[name] = value;
            }
            marks().typedMarks?.draw();
        },
        releaseElement: id => {
            elements.delete(id);
        },

        markAt: (x, y) => {
            const hit = document.elementFromPoint(x, y);
            const font = hit && hit.closest('font');
            const entry = (font && marks().ids.get(font)) || marks().typedMarks?.at(x, y);
            return entry ? describe(entry.id) : null;
        },
        mark: describe,
        numberMarks: () => marks().number(),
        markElement: (id, handle) => {
            const entry = marks().live(id);
            if (!entry)
                return false;
            // A typed mark is framed and scrolled to by its box in the overlay.
            elements.set(handle, entry.element || marks().typedMarks.box(entry));
            return true;
        },
        goneMarks: () => withGoneMarks(null),
        // Check as you type: the lines changed since the last time asked,
        // each as its text and the text before it, then for each the runs
        // the program rejects in it, as [start, end] offsets; the answer
        // gives how the list of marks changed.
        changedLines: () => marks().typedMarks?.changedLines() ?? [],
        markLines: rejected => withGoneMarks(marks().typedMarks?.markLines(rejected) ?? [], true),
        replaceMark: (id, text) => {
            const registry = marks();
            const entry = registry.live(id);
            if (entry)
                registry.edit(entry.range || entry.element, text);
            return withGoneMarks(entry !== null);
        },
        replaceMarks: (markText, text) => withGoneMarks(marks().replaceAll(markText, text)),
        unmark: markText => {
            const registry = marks();
            registry.update();
            const targets = registry.entries.filter(entry => entry.live && entry.text === markText);
            for (const entry of targets) {
                if (entry.range)
                    entry.hidden = true;
                else
                    entry.element.replaceWith(...entry.element.childNodes);
                entry.live = false;
            }
            registry.typedMarks?.draw();
            return withGoneMarks(targets.length);
        },
        unmarkOne: id => {
            const registry = marks();
            const entry = registry.live(id);
            if (entry?.range) {
                entry.hidden = true;
                registry.typedMarks?.draw();
            } else if (entry) {
                entry.element.replaceWith(...entry.element.childNodes);
            }
            if (entry)
                entry.live = false;
            return withGoneMarks(entry !== null);
        },
    };
})();
