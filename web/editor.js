// The playground's script editor: a transparent textarea over a layer that
// colours the language's tokens, underlines the tokens diagnostics name and
// puts their messages at the ends of their lines, beside a gutter of line
// numbers. Only the lines in view and a margin around them are drawn, so a
// long script costs no more than a short one.
"use strict";

const vetrascEditor = (() => {
  // ---------------------------------------------------------------------------
  // Tokens, as the compiler's lexer reads them, for colouring only: the
  // compiler itself decides what a script means.

  const kWordClasses = new Map();
  const addWords = (cls, words) => words.forEach((w) => kWordClasses.set(w.toLowerCase(), cls));
  addWords("keyword", ["UserParams", "Input", "Output", "BeginScript", "EndScript"]);
  addWords("source", ["CSNormal", "CSPos", "CSReflection", "WSNormal", "WSPos", "WSReflection",
                      "UV", "TexCoord2", "TexCoord3", "TexCoord3Proj", "TexCoord4Proj"]);
  addWords("function", ["Sin", "Cos", "Tan", "SqrSin", "SqrCos", "DegToRad"]);
  addWords("register", ["Time", "Elapsed", "LevelOffsetX", "LevelOffsetY", "LevelOffsetZ"]);
  const kOperators = "+-*/%=<>;,()";

  const isSpace = (c) => c === 32 || (c >= 9 && c <= 13);
  const isDigit = (c) => c >= 48 && c <= 57;
  const isLetter = (c) => (c >= 65 && c <= 90) || (c >= 97 && c <= 122);

  // ASCII-only lower case, as the compiler folds.
  const foldCase = (word) => word.replace(/[A-Z]/g, (c) => String.fromCharCode(c.charCodeAt(0) + 32));

  function wordClass(word) {
    const folded = foldCase(word);
    return kWordClasses.get(folded) || (folded.startsWith("mat") ? "register" : "name");
  }

  // Calls emit(start, end, cls) for each token and comment, in order.
  function scanTokens(text, emit) {
    let i = 0;
    while (i < text.length) {
      const c = text.charCodeAt(i);
      const start = i;
      if (isSpace(c)) {
        ++i;
        continue;
      }
      if (c === 35) {  // "#" to the end of the line
        const end = text.indexOf("\n", i);
        i = end < 0 ? text.length : end;
        emit(start, i, "comment");
      } else if (isDigit(c)) {
        while (i < text.length && (isDigit(text.charCodeAt(i)) || text[i] === ".")) ++i;
        emit(start, i, "number");
      } else if (isLetter(c)) {
        while (i < text.length && (isLetter(text.charCodeAt(i)) || isDigit(text.charCodeAt(i)))) ++i;
        emit(start, i, wordClass(text.slice(start, i)));
      } else {
        ++i;
        emit(start, i, kOperators.includes(text[start]) ? "operator" : "stray");
      }
    }
  }

  // ---------------------------------------------------------------------------
  // Diagnostics in the text: each comes with its range as the library places
  // it for vetrasc-check and the language server too, a line and a column in
  // UTF-16 units. A textarea's value holds only line feeds (the browser turns
  // "\r\n" and "\r" into them), so its lines are the library's.

  // Each diagnostic with start and end as string indexes.
  function placeDiagnostics(text, diagnostics) {
    const starts = lineStartsOf(text);
    const indexOf = ({line, character}) =>
      Math.min(text.length, (line < starts.length ? starts[line] : text.length) + character);
    return diagnostics.map((d) => ({...d, start: indexOf(d.range.start), end: indexOf(d.range.end)}));
  }

  // ---------------------------------------------------------------------------
  // The layer's pieces. No token spans a line feed, so each line is coloured
  // on its own.

  function span(cls, text) {
    const element = document.createElement("span");
    element.className = cls;
    element.textContent = text;
    return element;
  }

  // Tokens of one class in a row become one span, so a million "(" cost one.
  // Positions are in the whole text: the line starts at `base`.
  function colouredPieces(line, base) {
    const pieces = [];
    let covered = 0;
    scanTokens(line, (start, end, cls) => {
      const last = pieces[pieces.length - 1];
      if (last && last.cls === cls && last.end === base + start) {
        last.end = base + end;
      } else {
        if (start > covered) pieces.push({start: base + covered, end: base + start, cls: ""});
        pieces.push({start: base + start, end: base + end, cls});
      }
      covered = end;
    });
    if (covered < line.length) pieces.push({start: base + covered, end: base + line.length, cls: ""});
    return pieces;
  }

  // The pieces cut at every mark's edges, each part marked when a mark covers
  // it. Coverage changes only at the edges: +1 at a start, -1 at an end.
  function markPieces(pieces, marks) {
    const change = new Map();
    for (const mark of marks) {
      change.set(mark.start, (change.get(mark.start) || 0) + 1);
      change.set(mark.end, (change.get(mark.end) || 0) - 1);
    }
    const edges = [...change.keys()].sort((a, b) => a - b);
    const parts = [];
    let e = 0;
    let depth = 0;
    for (const piece of pieces) {
      let start = piece.start;
      while (e < edges.length && edges[e] <= start) depth += change.get(edges[e++]);
      while (e < edges.length && edges[e] < piece.end) {
        parts.push({start, end: edges[e], cls: piece.cls, marked: depth > 0});
        start = edges[e];
        depth += change.get(edges[e++]);
      }
      parts.push({start, end: piece.end, cls: piece.cls, marked: depth > 0});
    }
    return parts;
  }

  // Messages by the zero-based line their range starts on, each once.
  function messagesByLine(diagnostics) {
    const byLine = new Map();
    for (const d of diagnostics) {
      const line = d.range.start.line;
      if (!byLine.has(line)) byLine.set(line, []);
      if (!byLine.get(line).includes(d.message)) byLine.get(line).push(d.message);
    }
    return byLine;
  }

  function lineStartsOf(text) {
    const starts = [0];
    for (let i = text.indexOf("\n"); i >= 0; i = text.indexOf("\n", i + 1)) starts.push(i + 1);
    return starts;
  }

  // How many lines beyond the view the layers hold.
  const kMarginLines = 100;

  // Draws the layers under and beside the textarea: the lines in view and a
  // margin around them, moved with the textarea's scrolling.
  class ScriptEditor {
    constructor({script, highlight, gutter}) {
      this.script = script;
      this.lines = document.createElement("div");
      this.numbers = document.createElement("div");
      highlight.append(this.lines);
      gutter.append(this.numbers);
      Object.assign(this, {text: "", lineStarts: [0], marks: [], points: new Set(),
                           byLine: new Map(), first: 0, last: -1, top: 0, left: 0, height: 0});
      this.lineHeight = parseFloat(getComputedStyle(script).lineHeight) || 20;
      script.addEventListener("scroll", () => this.onScroll());
      new ResizeObserver(() => {
        this.height = script.clientHeight;
        this.draw();
      }).observe(script);
    }

    // Shows `text` with `diagnostics` placed by placeDiagnostics.
    show(text, diagnostics) {
      const spans = new Map();
      for (const d of diagnostics) spans.set(`${d.start}:${d.end}`, {start: d.start, end: d.end});
      const marks = [...spans.values()];
      Object.assign(this, {
        text, lineStarts: lineStartsOf(text), byLine: messagesByLine(diagnostics),
        marks: marks.filter((m) => m.end > m.start),
        points: new Set(marks.filter((m) => m.end === m.start).map((m) => m.start)),
      });
      this.draw();
    }

    appendLine(fragment, line) {
      const start = this.lineStarts[line];
      const next = this.lineStarts[line + 1];
      const end = next === undefined ? this.text.length : next - 1;
      const marks = this.marks.filter((m) => m.start < end && m.end > start);
      for (const part of markPieces(colouredPieces(this.text.slice(start, end), start), marks)) {
        if (this.points.has(part.start)) fragment.append(span("error-point", ""));
        const cls = (part.cls + (part.marked ? " error" : "")).trim();
        const piece = this.text.slice(part.start, part.end);
        fragment.append(cls ? span(cls, piece) : piece);
      }
      if (this.points.has(end)) fragment.append(span("error-point", ""));
      const messages = this.byLine.get(line);
      if (messages) fragment.append(span("message", "  " + messages.join(" · ")));
      fragment.append("\n");
    }

    draw() {
      const topLine = Math.floor(this.top / this.lineHeight);
      const visible = Math.ceil(this.height / this.lineHeight) + 1;
      this.first = Math.max(0, topLine - kMarginLines);
      this.last = Math.min(this.lineStarts.length - 1, topLine + visible + kMarginLines);
      const lines = document.createDocumentFragment();
      const numbers = document.createDocumentFragment();
      for (let line = this.first; line <= this.last; ++line) {
        this.appendLine(lines, line);
        const number = String(line + 1) + "\n";
        numbers.append(this.byLine.has(line) ? span("error-line", number) : number);
      }
      this.lines.replaceChildren(lines);
      this.numbers.replaceChildren(numbers);
      this.place();
    }

    place() {
      const y = this.first * this.lineHeight - this.top;
      this.lines.style.transform = `translate(${-this.left}px, ${y}px)`;
      this.numbers.style.transform = `translateY(${y}px)`;
    }

    // Scrolling moves the layers, and draws more lines near the window's edges.
    onScroll() {
      this.top = this.script.scrollTop;
      this.left = this.script.scrollLeft;
      const topLine = Math.floor(this.top / this.lineHeight);
      const bottomLine = topLine + Math.ceil(this.height / this.lineHeight);
      const nearTop = this.first > 0 && topLine < this.first + kMarginLines / 2;
      const nearBottom = this.last < this.lineStarts.length - 1 &&
                         bottomLine > this.last - kMarginLines / 2;
      if (nearTop || nearBottom) this.draw(); else this.place();
    }
  }

  return {ScriptEditor, placeDiagnostics, span};
})();
