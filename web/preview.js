// The playground's preview: the last compiled file drawn by the runtime's
// preview renderer (vetrasc.preview) into a canvas, animated by a clock, with
// a row of controls for each input: Time and Elapsed, which run with the
// clock, the script's parameters and the level offsets. Each row has a
// slider, a number field and an editable range.
"use strict";

const vetrascPreview = (() => {
  const kSize = 256;
  // A clock that falls behind (a hidden tab) goes on from where it was.
  const kLongestStep = 0.25;
  const kClockNames = ["Time", "Elapsed"];
  const kOffsetNames = ["LevelOffsetX", "LevelOffsetY", "LevelOffsetZ"];
  const kClockRange = {min: 0, max: 60};
  const kDefaultRange = {min: -1, max: 1};
  // Slider positions between a row's ends.
  const kSliderSteps = 1000;

  // What the texture lies on, for each input source.
  const surfaceOf = (source) => source === "UV" ? "a square facing you"
      : `a sphere, in ${source.startsWith("CS") ? "camera" : "world"} space`;

  // A number as the fields show it: at most 6 significant digits.
  const shown = (value) => String(Number(value.toPrecision(6)));

  let nextId = 0;

  function numberField(label, value, onChange) {
    const input = document.createElement("input");
    input.type = "number";
    input.step = "any";
    input.value = shown(value);
    input.setAttribute("aria-label", label);
    input.addEventListener("change", () => {
      if (input.value !== "" && Number.isFinite(Number(input.value))) onChange(Number(input.value));
    });
    return input;
  }

  // One input: its name, its range's lowest value, the slider, its highest
  // value and the value itself.
  class ValueRow {
    constructor(name, {value, min, max}, onChange) {
      Object.assign(this, {name, value, min, max, onChange});
      const id = `preview-row-${nextId++}`;
      this.element = document.createElement("div");
      this.element.className = "value-row";
      const label = document.createElement("span");
      label.className = "value-name";
      label.id = id;
      label.textContent = name;
      this.slider = document.createElement("input");
      this.slider.type = "range";
      this.slider.min = "0";
      this.slider.max = String(kSliderSteps);
      this.slider.setAttribute("aria-labelledby", id);
      this.slider.addEventListener("input", () => {
        this.set(this.min + (this.max - this.min) * Number(this.slider.value) / kSliderSteps);
      });
      this.minField = numberField(`${name}: lowest`, min, (v) => this.setRange(v, this.max));
      this.maxField = numberField(`${name}: highest`, max, (v) => this.setRange(this.min, v));
      this.valueField = numberField(name, value, (v) => this.set(v));
      this.minField.className = "range-end";
      this.maxField.className = "range-end";
      this.element.append(label, this.minField, this.slider, this.maxField, this.valueField);
      this.place({value, min, max});
    }

    state() {
      return {value: this.value, min: this.min, max: this.max};
    }

    // Shows `state` without telling anyone.
    place({value, min, max}) {
      Object.assign(this, {value, min, max});
      this.minField.value = shown(min);
      this.maxField.value = shown(max);
      this.showValue();
    }

    // A value typed outside the range widens it.
    set(value) {
      this.place({value, min: Math.min(this.min, value), max: Math.max(this.max, value)});
      this.onChange();
    }

    setRange(min, max) {
      const [low, high] = min <= max ? [min, max] : [max, min];
      this.place({value: this.value, min: low, max: high});
      this.onChange();
    }

    // Moves the value on by `step`, coming round to the lowest end past the
    // highest, as a clock does.
    advance(step) {
      const span = this.max - this.min;
      const value = this.value + step;
      this.value = span > 0 && value > this.max ? this.min + (value - this.min) % span : value;
      this.showValue();
    }

    showValue() {
      const span = this.max - this.min;
      this.slider.value = String(span > 0 ? Math.round((this.value - this.min) / span * kSliderSteps) : 0);
      if (document.activeElement !== this.valueField) this.valueField.value = shown(this.value);
    }
  }

  class PreviewPane {
    // `ui`: canvas, surface (its caption), rows (their container), play
    // (the play and pause button); onChange is told when a value changes by
    // hand.
    constructor({canvas, surface, rows, play}, onChange) {
      Object.assign(this, {canvas, surface, rowsElement: rows, playButton: play, onChange});
      this.context = canvas.getContext("2d", {willReadFrequently: true});
      this.preview = null;
      this.bytes = null;
      this.parameterNames = [];  // as the file declares them
      this.rowNames = [];  // those with rows
      // Each name's state, kept while the script's parameters come and go.
      this.states = new Map();
      this.rows = new Map();
      this.playing = true;
      this.lastTime = performance.now();
      this.drawn = "";  // the inputs the canvas shows, and of which file
      this.drawnPreview = null;
      this.frames = 0;
      play.addEventListener("click", () => this.setPlaying(!this.playing));
      for (const name of [...kClockNames, ...kOffsetNames]) this.addRow(name);
      this.layOutRows();
      requestAnimationFrame((now) => this.tick(now));
    }

    defaultState(name) {
      return {value: 0, ...(kClockNames.includes(name) ? kClockRange : kDefaultRange)};
    }

    addRow(name) {
      const state = this.states.get(name) || this.defaultState(name);
      this.rows.set(name, new ValueRow(name, state, () => {
        this.states.set(name, this.rows.get(name).state());
        this.draw();
        this.onChange();
      }));
    }

    // The rows in order: the clock's, the parameters', the offsets'.
    layOutRows() {
      const names = [...kClockNames, ...this.rowNames, ...kOffsetNames];
      this.rowsElement.replaceChildren(...names.map((name) => this.rows.get(name).element));
    }

    // Shows the compiled file `bytes`, which declares `parameterNames` and
    // reads `source`; the same bytes keep the file loaded. A parameter that
    // a built-in name hides (Time, levelOffsetX) is never read, and gets no
    // row of its own.
    show(bytes, parameterNames, source) {
      const same = this.bytes && this.bytes.length === bytes.length &&
                   this.bytes.every((byte, i) => byte === bytes[i]);
      if (!same) {
        if (this.preview) this.preview.close();
        this.preview = window.vetrasc.preview(bytes);
        this.bytes = bytes;
      }
      const builtIn = new Set([...kClockNames, ...kOffsetNames].map((name) => name.toLowerCase()));
      const rowNames = parameterNames.filter((name) => !builtIn.has(name.toLowerCase()));
      for (const name of this.rowNames.filter((name) => !rowNames.includes(name))) {
        this.states.set(name, this.rows.get(name).state());
        this.rows.delete(name);
      }
      this.parameterNames = parameterNames;
      this.rowNames = rowNames;
      for (const name of rowNames) if (!this.rows.has(name)) this.addRow(name);
      this.layOutRows();
      this.surface.textContent = `Input ${source}: ${surfaceOf(source)}`;
      this.draw();
    }

    // Every row's state by name, for the link.
    values() {
      return Object.fromEntries([...this.rows].map(([name, row]) => [name, row.state()]));
    }

    // Sets the rows named in `values` (and remembers the others' for when
    // the script declares them); with `reset`, the rest go back to their
    // defaults.
    setValues(values, reset) {
      if (reset) this.states.clear();
      for (const [name, state] of Object.entries(values)) this.states.set(name, state);
      for (const [name, row] of this.rows) row.place(this.states.get(name) || this.defaultState(name));
      this.draw();
    }

    setPlaying(playing) {
      this.playing = playing;
      this.playButton.textContent = playing ? "Pause" : "Play";
      this.onChange();
    }

    // The renderer's inputs; a parameter without a row reads 0.
    inputs() {
      const value = (name) => this.rows.get(name).value;
      const parameter = (name) => (this.rowNames.includes(name) ? value(name) : 0);
      return {time: value("Time"), elapsed: value("Elapsed"),
              parameters: this.parameterNames.map(parameter), levelOffset: kOffsetNames.map(value)};
    }

    // Draws the file at the rows' values, unless that is what the canvas
    // already shows.
    draw() {
      if (!this.preview) return;
      const inputs = this.inputs();
      const key = JSON.stringify(inputs);
      if (key === this.drawn && this.preview === this.drawnPreview) return;
      const pixels = this.preview.render(inputs, kSize);
      this.context.putImageData(new ImageData(pixels, kSize, kSize), 0, 0);
      this.drawn = key;
      this.drawnPreview = this.preview;
      // Frames drawn so far (the benchmark counts them).
      this.canvas.dataset.frames = String(++this.frames);
    }

    tick(now) {
      const step = Math.min(kLongestStep, (now - this.lastTime) / 1000);
      this.lastTime = now;
      if (this.playing && this.preview) {
        for (const name of kClockNames) this.rows.get(name).advance(step);
        this.draw();
      }
      requestAnimationFrame((next) => this.tick(next));
    }
  }

  return {PreviewPane};
})();
