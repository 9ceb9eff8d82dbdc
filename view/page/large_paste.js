// A paste of many lines goes in as one insertion of mark-up, its lines in
// blocks as the page holds a large text (see BlockBody). Typed line by line,
// the text would grow one block that the engine lays out again for every
// line: minutes for a few thousand lines, where this takes a second.
// The engine splits the block where mark-up with blocks goes in and never
// joins the last line that goes in to the rest of that block; so the rest of
// the block (of the page, where it has no blocks) goes in with the text, and
// the marks of the check in it stay the same entries.
// Part of the page's library: window.__quillemLargePaste(text) does the
// paste and answers true, or answers false for a text of few lines.
window.__quillemLargePaste = (() => {
    const linesPerBlock = 16;
    // The engine edits only what it has laid out, and the blocks out of view
    // are not (line_blocks.js): the blocks where the paste starts and ends,
    // and the first and last that go in, are shown while it goes in.
    const shown = 'data-quillem-shown';
    const showing = new CSSStyleSheet();
    showing.replaceSync(`div[data-quillem-lines][${shown}] { content-visibility: visible; }`);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, showing];
    const fewestLines = 32;
    const blockOf = node => (node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement)
                                ?.closest('div[data-quillem-lines]');
    const escape = text => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    // A space that mark-up would not show (at a line's ends or after another
    // space) as a no-break space, as the engine writes typed spaces: Save
    // reads it as a space.
    const lineHtml = line => escape(line).replace(/ /g, (space, at, all) =>
        at === 0 || at === all.length - 1 || /[ \t]/.test(all[at - 1]) ? '&nbsp;' : space);
    // The place after the text of the line-th line (from 0) of the blocks
    // from first on, counted over their line breaks and edges.
    const placeIn = (first, line, length) => {
        let block = first;
        for (let skip = Math.floor(line / linesPerBlock); skip > 0 && block; --skip)
            block = block.nextElementSibling;
        if (!block)
            return null;
        const walker = document.createTreeWalker(block, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
        for (let breaks = line % linesPerBlock; breaks > 0;) {
            if (!walker.nextNode())
                return null;
            breaks -= walker.currentNode.nodeName === 'BR';
        }
        while (walker.nextNode()) {
            const node = walker.currentNode;
            if (node.nodeName === 'BR')
                return length ? null : [node.parentNode, Array.prototype.indexOf.call(node.parentNode.childNodes, node)];
            if (node.nodeType !== Node.TEXT_NODE)
                continue;
            if (length <= node.length)
                return [node, length];
            length -= node.length;
        }
        return length ? null : [block, block.childNodes.length];
    };
    // The last character of text before a place in a block, as the text
    // node and the offset after it; null where there is none.
    const textBefore = (block, node, offset) => {
        const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
        if (node.nodeType === Node.TEXT_NODE) {
            if (offset > 0)
                return [node, offset];
            walker.currentNode = node;
        } else if (offset < node.childNodes.length) {
            walker.currentNode = node.childNodes[offset];
        } else {
            let last = node;
            while (last.lastChild)
                last = last.lastChild;
            if (last !== node && last.nodeType === Node.TEXT_NODE && last.length)
                return [last, last.length];
            walker.currentNode = last;
        }
        for (let text = walker.previousNode(); text; text = walker.previousNode())
            if (text.length)
                return [text, text.length];
        return null;
    };
    // Moves the start of range back over one character, or over the whole
    // mark of the check that the character is in; to the block's start
    // where no character comes before it.
    const startBefore = (range, block) => {
        const found = textBefore(block, range.startContainer, range.startOffset);
        if (!found) {
            range.setStart(block, 0);
            return;
        }
        const [text, end] = found;
        const font = text.parentElement.closest('font');
        if (font && block.contains(font))
            range.setStartBefore(font);
        else
            range.setStart(text, end - (end > 1 && /[\uDC00-\uDFFF]/.test(text.data[end - 1]) ? 2 : 1));
    };
    // The mark-up of a stretch of the page, and whether it holds a block.
    const markupOf = range => {
        const holder = document.createElement('div');
        holder.append(range.cloneContents());
        return holder.querySelector('div') ? null : holder.innerHTML;
    };
    return text => {
        const lines = text.split(/\r\n|\r|\n/);
        const selection = getSelection();
        if (lines.length < fewestLines || !selection.rangeCount)
            return false;
        const range = selection.getRangeAt(0);
        const startBlock = blockOf(range.startContainer) || document.body;
        const endBlock = blockOf(range.endContainer) || document.body;
        // The stretch that goes in starts at the selection, and ends at the
        // end of its block. The first line that goes in must hold something,
        // or the engine would join the first block's first line to the line
        // before; and it must not start a line, from where the engine takes
        // seconds: there the stretch takes in the character before it.
        const from = document.createRange();
        from.setStart(range.startContainer, range.startOffset);
        // After a text, as the end of the text: from a place between nodes
        // the engine takes seconds.
        const previous = from.startContainer.childNodes?.[from.startOffset - 1];
        if (previous?.nodeType === Node.TEXT_NODE)
            from.setStart(previous, previous.length);
        const head = document.createRange();
        head.setStart(startBlock, 0);
        head.setEnd(from.startContainer, from.startOffset);
        const headMarkup = markupOf(head);
        if (!lines[0] || headMarkup === '' || headMarkup?.endsWith('<br>'))
            startBefore(from, startBlock);
        // From a block's start, the engine puts the blocks that go in into
        // that block, and takes them back wrongly: typed line by line, the
        // text is slow to go in but right.
        if (from.startContainer === startBlock && from.startOffset === 0)
            return false;
        from.setEnd(range.startContainer, range.startOffset);
        const before = from.cloneRange();
        const rest = document.createRange();
        rest.setStart(range.endContainer, range.endOffset);
        rest.setEnd(endBlock, endBlock.childNodes.length);
        const beforeMarkup = markupOf(before), restMarkup = markupOf(rest);
        // Text left between blocks by an edit: the stretch would hold blocks.
        if (beforeMarkup === null || restMarkup === null)
            return false;
        const all = beforeMarkup.split('<br>');
        all[all.length - 1] += lineHtml(lines[0]);
        if (!all[0])
            return false;
        all.push(...lines.slice(1).map(lineHtml));
        const lastPasted = all.length - 1;
        const restLines = restMarkup.split('<br>');
        all[lastPasted] += restLines[0];
        all.push(...restLines.slice(1));
        // Where the rest ends with a line break, so does the last block.
        const endsWithBreak = all[all.length - 1] === '';
        if (endsWithBreak)
            all.pop();
        let html = all[0];
        for (let i = 1; i < all.length; i += linesPerBlock) {
            const last = i + linesPerBlock >= all.length;
            html += `<div data-quillem-lines${i === 1 || last ? ' ' + shown : ''}>` +
                    all.slice(i, i + linesPerBlock).join('<br>') + (!last || endsWithBreak ? '<br>' : '') + '</div>';
        }
        from.setEnd(endBlock, endBlock.childNodes.length);
        const registry = window.__quillemMarkRegistry();
        // The marks of the check that go in again, in the order they go in.
        const marks = Array.from(document.getElementsByTagName('font'))
                           .filter(font => before.intersectsNode(font) || rest.intersectsNode(font));
        for (const block of [startBlock, endBlock])
            block.toggleAttribute(shown, block !== document.body);
        selection.setBaseAndExtent(from.startContainer, from.startOffset, endBlock, endBlock.childNodes.length);
        document.execCommand('insertHTML', false, html);
        // Gone before Save reads the page, which knows blocks by their one
        // attribute; Undo and Redo move the same elements, as they are now.
        for (const element of document.querySelectorAll(`[${shown}]`))
            element.removeAttribute(shown);

        // The blocks that went in end where the caret is now; the first line
        // joined the line before them.
        const end = blockOf(selection.focusNode);
        let first = end;
        for (let n = Math.ceil((all.length - 1) / linesPerBlock) - 1; n > 0 && first; --n)
            first = first.previousElementSibling;
        if (!first)
            return true;
        const inFirstLine = (all[0].match(/<font/g) || []).length;
        const fonts = Array.from(document.getElementsByTagName('font'));
        const news = fonts.filter(font => first.compareDocumentPosition(font) & Node.DOCUMENT_POSITION_PRECEDING)
                          .slice(-inFirstLine || fonts.length);
        for (let block = first; block; block = block === end ? null : block.nextElementSibling)
            news.push(...block.getElementsByTagName('font'));
        if (news.length === marks.length)
            registry.moved(marks, news);
        const caret = placeIn(first, lastPasted - 1, lines[lines.length - 1].length);
        if (caret)
            selection.collapse(...caret);
        return true;
    };
})();
