// The page is a view of a plain text file, so what the user does in it may
// only change text and line breaks. Installed into every document as it is
// created, in the application world (page script is off):
// - Enter makes a line break, never a new block: "<br>" is the only line mark
//   that Save reads.
// - Paste and drop insert the plain text of the clipboard or the drop, each
//   line break as one "<br>", never the mark-up of a web page.
// - The formatting keys (bold, italic, underline, ...) do nothing.
// - The Undo and Redo keys are carried out by the page itself.
// - Any change of the text by the user marks the page as edited.
// - An edit over the edge of two line blocks of a large page (see BlockBody)
//   leaves the lines that it leaves on the same text held whole.
(function () {
    const editable = event => document.designMode === 'on' || (event.target && event.target.isContentEditable);
    const { insertPlain, typePlain } = window.__quillemCalls;
    const blockOf = node => (node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement)
                                ?.closest('div[data-quillem-lines]');
    const indexOf = node => Array.prototype.indexOf.call(node.parentNode.childNodes, node);
    const leafFrom = (node, last) => {
        while (last ? node.lastChild : node.firstChild)
            node = last ? node.lastChild : node.firstChild;
        return node;
    };
    // The leaf before or after a node, empty texts skipped.
    const nextLeaf = (node, backward) => {
        const sibling = n => backward ? n.previousSibling : n.nextSibling;
        do {
            for (; node !== document.body && !sibling(node); node = node.parentNode) {}
            if (node === document.body)
                return null;
            node = leafFrom(sibling(node), backward);
        } while (node.nodeType === Node.TEXT_NODE && !node.length);
        return node;
    };
    // The leaf just before or after a place, null where that is a character.
    const leafBeside = (node, offset, backward) => {
        if (node.nodeType === Node.TEXT_NODE) {
            if (backward ? offset > 0 : offset < node.length)
                return null;
        } else if (backward ? offset > 0 : offset < node.childNodes.length) {
            const leaf = leafFrom(node.childNodes[backward ? offset - 1 : offset], backward);
            return leaf.nodeType === Node.TEXT_NODE && !leaf.length ? nextLeaf(leaf, backward) : leaf;
        }
        return nextLeaf(node, backward);
    };
    const isBreak = node => node && node.nodeName === 'BR';
    // Where the line of a place in a block ends: before its <br>, or at the
    // block's end.
    const lineEnd = (block, node, offset) => {
        const place = document.createRange();
        place.setStart(node, offset);
        for (const br of block.getElementsByTagName('br'))
            if (place.comparePoint(br.parentNode, indexOf(br)) >= 0)
                return [br.parentNode, indexOf(br)];
        return [block, block.childNodes.length];
    };
    // What a deletion or a replacement of the selection takes away when that
    // reaches over a block's edge, as [start node, offset, end node, offset];
    // null where the engine is left to it. A caret takes one line break.
    const spanOverBlocks = inputType => {
        const selection = getSelection();
        if (!selection.rangeCount)
            return null;
        const range = selection.getRangeAt(0);
        let span = [range.startContainer, range.startOffset, range.endContainer, range.endOffset];
        if (range.collapsed) {
            const backward = inputType === 'deleteContentBackward';
            if (!backward && inputType !== 'deleteContentForward')
                return null;
            const br = leafBeside(span[0], span[1], backward);
            if (!isBreak(br))
                return null;
            if (backward) {
                span = [br.parentNode, indexOf(br), span[2], span[3]];
            } else {
                const next = nextLeaf(br, false);
                const block = next && blockOf(next);
                if (!block)
                    return null;
                span = [span[0], span[1], block, 0];
            }
        }
        const startBlock = blockOf(span[0]), endBlock = blockOf(span[2]);
        return startBlock && endBlock && startBlock !== endBlock ? span : null;
    };
    // Replaces a span over blocks by what insert puts in. The engine would
    // move the rest of the span's last line into the first line's block as a
    // fragment of mark-up, which drops the spaces at its ends; and where the
    // span starts at a line's start, the line break before it would end its
    // block, where it shows no line of its own, and the engine would join the
    // rest to the line before. So the span is taken to the end of its last
    // line and from the end of the line before where it starts at a line's
    // start; that line break and the rest are typed back. All are typing
    // commands at the caret, which the engine undoes as one step.
    const replaceOverBlocks = (span, insert) => {
        let [startNode, startOffset, endNode, endOffset] = span;
        const [lineEndNode, lineEndOffset] = lineEnd(blockOf(endNode), endNode, endOffset);
        const restOfLine = document.createRange();
        restOfLine.setStart(endNode, endOffset);
        restOfLine.setEnd(lineEndNode, lineEndOffset);
        const rest = restOfLine.toString();
        const br = leafBeside(startNode, startOffset, true);
        let spaces = '';
        if (isBreak(br)) {
            [startNode, startOffset] = [br.parentNode, indexOf(br)];
            // The spaces that end the line before would then end the block,
            // where the engine drops them: they are typed back too.
            const text = br.previousSibling;
            spaces = text && text.nodeType === Node.TEXT_NODE ? /[ \u00A0]*$/.exec(text.data)[0] : '';
            if (spaces)
                [startNode, startOffset] = [text, text.length - spaces.length];
        }
        const selection = getSelection();
        selection.setBaseAndExtent(startNode, startOffset, lineEndNode, lineEndOffset);
        document.execCommand('delete');
        if (spaces)
            document.execCommand('insertText', false, spaces);
        if (isBreak(br))
            document.execCommand('insertLineBreak');
        insert();
        if (!rest)
            return;
        document.execCommand('insertText', false, rest);
        const at = selection.focusNode;
        if (at && at.nodeType === Node.TEXT_NODE && selection.focusOffset >= rest.length)
            selection.collapse(at, selection.focusOffset - rest.length);
    };
    // Does an edit of the selection, replaceOverBlocks where that is needed.
    const replaceSelection = (inputType, insert) => {
        const span = spanOverBlocks(inputType);
        if (!span)
            return false;
        replaceOverBlocks(span, insert);
        return true;
    };
    // Keys typed over blocks: the edit moves the caret back before the rest
    // of the line, which ends the engine's step, so the next key would be a
    // step of its own. While the caret stays where the edit left it and
    // nothing else has changed the page, the next key takes the edit back and
    // makes it again with the keys so far: one step for Undo, as typing over
    // a selection is elsewhere.
    let edits = 0;
    let lastTyped = null;
    const typeOverBlocks = (span, text) => {
        const texts = [span[0], span[2]].filter(n => n.nodeType === Node.TEXT_NODE).map(n => [n, n.data]);
        replaceOverBlocks(span, () => document.execCommand('insertText', false, text));
        const selection = getSelection();
        lastTyped = { span, texts, text, edits, caret: [selection.focusNode, selection.focusOffset] };
    };
    const typeAgainOverBlocks = key => {
        const last = lastTyped;
        lastTyped = null;
        const selection = getSelection();
        if (!last || !key || last.edits !== edits || !selection.isCollapsed ||
            selection.focusNode !== last.caret[0] || selection.focusOffset !== last.caret[1])
            return false;
        document.execCommand('undo');
        // Undo gives back the very nodes and texts that the edit was made on.
        if (!last.texts.every(([node, data]) => node.isConnected && node.data === data) ||
            !last.span[0].isConnected || !last.span[2].isConnected) {
            document.execCommand('redo');
            return false;
        }
        typeOverBlocks(last.span, last.text + key);
        return true;
    };
    // Many lines go in at once, whatever the selection; fewer are typed,
    // over blocks as one step with the rest of the edit.
    const paste = text => {
        if (!window.__quillemLargePaste(text) && !replaceSelection('insertFromPaste', () => typePlain(text)))
            typePlain(text);
    };
    // The window's editing commands run as document commands, which the
    // engine carries out without a beforeinput event: Cut, Delete and Paste
    // over blocks are done here.
    window.__quillemCommand = (command, text) => {
        if (command === 'paste') {
            paste(text);
            return;
        }
        const span = (command === 'cut' || command === 'forwardDelete') &&
                     spanOverBlocks(command === 'cut' ? 'deleteByCut' : 'deleteContentForward');
        if (!span) {
            document.execCommand(command);
            return;
        }
        if (command === 'cut')
            document.execCommand('copy');
        replaceOverBlocks(span, () => {});
    };
    document.addEventListener('keydown', function (event) {
        if (!editable(event) || event.isComposing)
            return;
        if (event.key === 'Enter' && !event.ctrlKey && !event.altKey && !event.metaKey) {
            event.preventDefault();
            const lineBreak = () => document.execCommand('insertLineBreak');
            if (!replaceSelection('insertLineBreak', lineBreak))
                lineBreak();
            return;
        }
        if (!(event.ctrlKey || event.metaKey) || event.altKey)
            return;
        // By its place on the keyboard, whatever letter the layout gives it.
        const letter = /^Key([A-Z])$/.exec(event.code)?.[1] || event.key.toUpperCase();
        if (/^[BIU]$/.test(letter)) {
            event.preventDefault();
        } else if (letter === 'Z' || letter === 'Y') {
            // Undo and Redo are done here, every time: a key the engine
            // finds nothing to undo for would go back to the window, whose
            // Undo would then wait for the page from inside the engine's
            // own handling of that key, and freeze.
            event.preventDefault();
            document.execCommand(letter === 'Y' || event.shiftKey ? 'redo' : 'undo');
        }
    }, true);
    document.addEventListener('paste', function (event) {
        if (!editable(event))
            return;
        event.preventDefault();
        paste(event.clipboardData ? event.clipboardData.getData('text/plain') : '');
    }, true);
    document.addEventListener('beforeinput', function (event) {
        if (event.inputType.startsWith('format')) {
            event.preventDefault();
            return;
        }
        if (event.inputType.startsWith('delete') || event.inputType === 'insertText') {
            if (!event.cancelable || !editable(event))
                return;
            if (event.inputType === 'insertText' && typeAgainOverBlocks(event.data)) {
                event.preventDefault();
                return;
            }
            const span = spanOverBlocks(event.inputType);
            if (!span)
                return;
            event.preventDefault();
            if (event.inputType === 'insertText' && event.data)
                typeOverBlocks(span, event.data);
            else
                replaceOverBlocks(span, () => {});
            return;
        }
        if (event.inputType !== 'insertFromDrop')
            return;
        event.preventDefault();
        const ranges = event.getTargetRanges();
        if (ranges.length) {
            const range = document.createRange();
            range.setStart(ranges[0].startContainer, ranges[0].startOffset);
            range.setEnd(ranges[0].endContainer, ranges[0].endOffset);
            const selection = window.getSelection();
            selection.removeAllRanges();
            selection.addRange(range);
        }
        insertPlain(event.dataTransfer ? event.dataTransfer.getData('text/plain') : '');
    }, true);
    document.addEventListener('input', function () {
        window.__quillemEdited = true;
        ++edits;
    }, true);
})();
