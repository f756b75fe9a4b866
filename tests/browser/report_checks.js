// SPDX-License-Identifier: MIT
// Checks run inside an exported campaign page, in a browser: the tables hold the counts of the
// spreadsheet tables of the same tallies (in the blocks #expect-tallies and #expect-turns), a
// click on a heading sorts, and the page loaded nothing. Writes PASS, or FAIL and what failed,
// into #check-result.
(function () {
  "use strict";
  const faults = [];
  function expect(condition, what) {
    if (!condition) faults.push(what);
  }

  // RFC 4180 as the exports write it: quoted fields, doubled quotes, CR LF line ends.
  function parseCsv(text) {
    const rows = [];
    let row = [], field = "", quoted = false;
    for (let i = 0; i < text.length; ++i) {
      const c = text[i];
      if (quoted) {
        if (c === '"' && text[i + 1] === '"') { field += '"'; ++i; }
        else if (c === '"') quoted = false;
        else field += c;
      } else if (c === '"') quoted = true;
      else if (c === ",") { row.push(field); field = ""; }
      else if (c === "\n") { row.push(field); rows.push(row); row = []; field = ""; }
      else if (c !== "\r") field += c;
    }
    return rows;
  }
  const text = (cell) => (cell ? cell.textContent.trim() : "");
  // The cell under a heading: a run of empty cells may be one cell that spans their columns.
  function cellAt(row, column) {
    let end = 0;
    for (const cell of row.cells) {
      end += cell.colSpan;
      if (end > column) return cell;
    }
    return null;
  }
  const number = (cell) => (text(cell) === "" ? 0 : Number(text(cell)));
  function bodyRows(table) {
    return table ? Array.from(table.tBodies[0].rows) : [];
  }
  function sameMap(shown, wanted, what) {
    const keys = new Set([...shown.keys(), ...wanted.keys()]);
    for (const key of keys) {
      expect(shown.get(key) === wanted.get(key),
             `${what} ${key}: the page shows ${shown.get(key)}, the tallies hold ${wanted.get(key)}`);
    }
  }

  // A campaign page that fetched anything would list it here.
  expect(performance.getEntriesByType("resource").length === 0, "the page loaded resources");

  const tallies = parseCsv(document.getElementById("expect-tallies").textContent);
  const types = tallies[0].slice(1, -1);
  const characters = tallies.slice(1, -1);
  const partyRow = tallies[tallies.length - 1];

  // The characters and their totals.
  const characterTable = document.querySelector("#characters table");
  sameMap(new Map(bodyRows(characterTable).map((r) => [text(r.cells[0]), number(r.cells[1])])),
          new Map(characters.map((r) => [r[0], Number(r[r.length - 1])])), "total of");
  expect(document.querySelector("#characters tbody b") === null, "a name became markup");

  // The party's kills by monster type.
  const wantedTypes = new Map();
  types.forEach((type, i) => { if (Number(partyRow[i + 1]) > 0) wantedTypes.set(type, Number(partyRow[i + 1])); });
  sameMap(new Map(bodyRows(document.querySelector("#types table")).map((r) => [text(r.cells[0]), number(r.cells[1])])),
          wantedTypes, "party kills of");

  // Each character's kills by monster type.
  const sections = new Map(Array.from(document.querySelectorAll("#each > section"),
                                      (s) => [text(s.querySelector("h3")), s]));
  for (const row of characters) {
    const wanted = new Map();
    types.forEach((type, i) => { if (Number(row[i + 1]) > 0) wanted.set(type, Number(row[i + 1])); });
    const section = sections.get(row[0]);
    expect(section !== undefined, `no section for ${row[0]}`);
    sameMap(new Map(bodyRows(section && section.querySelector("table")).map((r) => [text(r.cells[0]), number(r.cells[1])])),
            wanted, `${row[0]}'s kills of`);
  }

  // The kills per turn, against the long table of the history.
  const turnTable = document.getElementById("pt");
  const turnsWanted = new Map();
  for (const [turn, character, , kills] of parseCsv(document.getElementById("expect-turns").textContent).slice(1)) {
    const key = `${turn === "" ? "none" : turn} ${character}`;
    turnsWanted.set(key, (turnsWanted.get(key) || 0) + Number(kills));
  }
  if (turnsWanted.size > 0) {
    expect(turnTable !== null, "no table of the kills per turn");
    const names = turnTable ? Array.from(turnTable.tHead.rows[0].cells).slice(3).map(text) : [];
    const turnsShown = new Map();
    for (const row of bodyRows(turnTable)) {
      let party = 0;
      names.forEach((name, i) => {
        const kills = number(cellAt(row, i + 3));
        party += kills;
        if (kills !== 0) turnsShown.set(`${text(row.cells[0])} ${name}`, kills);
      });
      expect(number(row.cells[2]) === party, `turn ${text(row.cells[0])}: the party's kills`);
    }
    sameMap(turnsShown, turnsWanted, "kills in turn and of");
    const chart = document.querySelector("svg[role=img]");
    expect(chart && chart.querySelector("title") && chart.querySelector("desc"), "the chart has no text alternative");
  } else {
    expect(turnTable === null, "a table of turns without a history");
    expect(/need the history/.test(document.body.textContent), "no word that the turns need the history");
  }

  // Sorting by a click on a heading: numbers from the most, again from the least; text from A.
  function column(table, index) {
    return bodyRows(table).map((r) => text(cellAt(r, index)));
  }
  function sortedBy(table, index, compare) {
    const shown = column(table, index);
    return shown.every((value, i) => i === 0 || compare(shown[i - 1], value) <= 0);
  }
  const headings = characterTable.tHead.rows[0].cells;
  const click = (heading) => heading.querySelector("button").click();
  click(headings[1]);
  expect(headings[1].getAttribute("aria-sort") === "descending", "Kills is not marked descending");
  expect(sortedBy(characterTable, 1, (a, b) => Number(b) - Number(a)), "not sorted by kills, most first");
  click(headings[1]);
  expect(sortedBy(characterTable, 1, (a, b) => Number(a) - Number(b)), "not sorted by kills, least first");
  click(headings[0]);
  const collator = new Intl.Collator(undefined, {numeric: true, sensitivity: "base"});
  expect(headings[0].getAttribute("aria-sort") === "ascending" && headings[1].getAttribute("aria-sort") === null,
         "the marks of the sorted column are wrong");
  expect(sortedBy(characterTable, 0, collator.compare), "not sorted by name");
  if (turnTable) {
    const turnHeadings = turnTable.tHead.rows[0].cells;
    click(turnHeadings[2]);
    expect(sortedBy(turnTable, 2, (a, b) => Number(b) - Number(a)), "turns not sorted by the party's kills");
    click(turnHeadings[0]);
    click(turnHeadings[0]);
    expect(sortedBy(turnTable, 0, (a, b) => (Number(a) || -Infinity) - (Number(b) || -Infinity)),
           "turns not sorted in order");
  }

  const result = document.createElement("pre");
  result.id = "check-result";
  result.textContent = faults.length === 0 ? "PASS" : "FAIL\n" + faults.join("\n");
  document.body.append(result);
})();
