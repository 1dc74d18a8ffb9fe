// Ordinary handling that must never lose an answer: repeated presses, slow, failing and
// malformed bridge answers, and a folder dialog that answers late.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import {
  startBrowser, openPagina, naarToegangsrechten, naarOverzicht, startGescand, aanroepen, melding, huidigScherm,
  beantwoord, weiger, wachtOpScherm, terug,
} from "./harness.mjs";

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser.sluit(); });

const SCORE = { scorer_uitvoer: { compliance_percentage: 72.46, conformiteit_tekst: "72,5 %", score_klasse: "Oranje", hoog: 3, midden: 5, laag: 0 } };
const aantal = async (page, cmd) => (await aanroepen(page, cmd)).length;
const focusTekst = (page) => page.evaluate(() => document.activeElement.textContent);
const rust = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50))));

async function opOverzichtMetMap(page) {
  await naarOverzicht(page);
  await page.fill("#rapport_opslag_locatie", "/home/anna/rapporten");
}

async function opResultaat(page) {
  await startGescand(page);
  await beantwoord(page, "voer_scan_uit_command", SCORE);
  await wachtOpScherm(page, "schermResultaat");
}

// Each case: how to get there, what the user does, what the user then sees and which commands went.
const gevallen = [
  {
    naam: "double click on Verder on a valid step 4 shows step 5 only",
    voor: naarToegangsrechten,
    doe: (p) => p.dblclick("#knop_verder"),
    scherm: "scherm4", melding: null, commands: { voer_scan_uit_command: 0 },
  },
  {
    naam: "held Enter on Verder on step 4 shows step 5 only",
    voor: async (p) => { await naarToegangsrechten(p); await p.focus("#knop_verder"); },
    doe: async (p) => { for (let i = 0; i < 6; i++) await p.keyboard.down("Enter"); await p.keyboard.up("Enter"); },
    scherm: "scherm4", melding: null, commands: { voer_scan_uit_command: 0 },
  },
  {
    naam: "double click on Verder on step 5 with a folder filled shows the overview without scanning",
    voor: async (p) => { await opOverzichtMetMap(p); await terug(p); },
    doe: (p) => p.dblclick("#knop_verder"),
    scherm: "scherm6", melding: null, commands: { voer_scan_uit_command: 0 },
  },
  {
    naam: "double Enter on Scan starten starts one scan",
    voor: async (p) => { await opOverzichtMetMap(p); await p.focus("#knop_verder"); },
    doe: async (p) => { await p.keyboard.press("Enter"); await p.keyboard.press("Enter"); },
    scherm: "schermVoortgang", melding: null, commands: { voer_scan_uit_command: 1 },
  },
  {
    naam: "two activations of Scan starten in one task start one scan",
    voor: opOverzichtMetMap,
    doe: (p) => p.evaluate(() => { const b = document.getElementById("knop_verder"); b.click(); b.click(); }),
    scherm: "schermVoortgang", melding: null, commands: { voer_scan_uit_command: 1 },
  },
  {
    naam: "double click plus a click on Rapport genereren while the report is written sends one command",
    voor: async (p) => { await p.evaluate(() => { window.__test.gedrag.genereer_rapport_command = "wacht"; }); await opResultaat(p); },
    doe: async (p) => { await p.dblclick("#knop_rapport"); await p.click("#knop_rapport", { force: true }); },
    scherm: "schermResultaat", melding: null, commands: { genereer_rapport_command: 1 },
  },
  ...[
    [null, "het antwoord bevat geen scoreresultaat"],
    [{}, "het antwoord bevat geen scoreresultaat"],
    ["klaar", "het antwoord bevat geen scoreresultaat"],
    [{ scorer_uitvoer: { ...SCORE.scorer_uitvoer, compliance_percentage: "72.5" } }, "het antwoord bevat geen geldig conformiteitspercentage"],
    [{ scorer_uitvoer: { ...SCORE.scorer_uitvoer, conformiteit_tekst: undefined } }, "het antwoord bevat geen geldig conformiteitspercentage"],
    [{ scorer_uitvoer: { ...SCORE.scorer_uitvoer, score_klasse: null } }, "het antwoord bevat geen beoordeling"],
    [{ scorer_uitvoer: { ...SCORE.scorer_uitvoer, laag: -1 } }, "het antwoord bevat geen geldige risicoaantallen"],
  ].map(([antwoord, reden]) => ({
    naam: "malformed scan reply " + JSON.stringify(antwoord) + " is a failed scan",
    voor: startGescand,
    doe: async (p) => { await beantwoord(p, "voer_scan_uit_command", antwoord); await wachtOpScherm(p, "scherm6"); },
    scherm: "scherm6", melding: { tekst: "Scan mislukt: " + reden, soort: "fout" }, commands: { voer_scan_uit_command: 1 },
  })),
  ...[
    [{ code: 5 }, '{"code":5}'],
    [undefined, "onbekende fout"],
  ].map(([fout, tekst]) => ({
    naam: "a scan rejection " + JSON.stringify(fout) + " is shown as readable text",
    voor: startGescand,
    doe: async (p) => { await weiger(p, "voer_scan_uit_command", fout); await wachtOpScherm(p, "scherm6"); },
    scherm: "scherm6", melding: { tekst: "Scan mislukt: " + tekst, soort: "fout" }, commands: { voer_scan_uit_command: 1 },
  })),
  {
    naam: "a report answer that is not a path is a failure",
    voor: async (p) => { await p.evaluate(() => { window.__test.gedrag.genereer_rapport_command = { ok: { pad: "/x" } }; }); await opResultaat(p); },
    doe: async (p) => { await p.click("#knop_rapport"); await p.waitForFunction(() => !document.getElementById("melding").hidden); },
    scherm: "schermResultaat",
    melding: { tekst: 'Rapport genereren mislukt: het antwoord bevat geen pad maar {"pad":"/x"}', soort: "fout" },
    commands: { genereer_rapport_command: 1 },
  },
  {
    naam: "a report rejection that is an object is shown as readable text",
    voor: async (p) => { await p.evaluate(() => { window.__test.gedrag.genereer_rapport_command = { fout: { message: "schijf vol" } }; }); await opResultaat(p); },
    doe: async (p) => { await p.click("#knop_rapport"); await p.waitForFunction(() => !document.getElementById("melding").hidden); },
    scherm: "schermResultaat", melding: { tekst: "Rapport genereren mislukt: schijf vol", soort: "fout" }, commands: { genereer_rapport_command: 1 },
  },
  {
    naam: "a failed stop_scan is shown and the scan screen stays",
    voor: async (p) => { await p.evaluate(() => { window.__test.gedrag.stop_scan = { fout: "bridge weg" }; }); await startGescand(p); },
    doe: async (p) => { await p.click("#knop_stoppen"); await p.waitForFunction(() => !document.getElementById("melding").hidden); },
    scherm: "schermVoortgang", melding: { tekst: "Scan stoppen mislukt: bridge weg", soort: "fout" }, commands: { stop_scan: 1 },
  },
  {
    naam: "progress events without a usable payload are ignored",
    voor: startGescand,
    doe: (p) => p.evaluate(() => {
      window.__test.stuur("scan_voortgang", undefined);
      window.__test.stuur("scan_voortgang", { verwerkt: "3" });
      window.__test.stuur("scan_voortgang", null);
    }),
    scherm: "schermVoortgang", melding: null, commands: { voer_scan_uit_command: 1 },
  },
];

test("repeated presses and bad answers: what the user sees and which commands went", async (t) => {
  for (const geval of gevallen) {
    await t.test(geval.naam, async () => {
      const page = await openPagina(browser.context);
      await geval.voor(page);
      await geval.doe(page);
      await rust(page);
      assert.equal(await huidigScherm(page), geval.scherm);
      assert.deepEqual(await melding(page), geval.melding);
      for (const [cmd, n] of Object.entries(geval.commands)) assert.equal(await aantal(page, cmd), n, cmd);
      assert.deepEqual(page.scriptFouten, []);
    });
  }
});

test("Rapport genereren is busy while its command is in flight and works again afterwards", async () => {
  const page = await openPagina(browser.context);
  await page.evaluate(() => { window.__test.gedrag.genereer_rapport_command = "wacht"; });
  await opResultaat(page);
  await page.click("#knop_rapport");
  const staat = () => page.$eval("#knop_rapport", (k) => [k.disabled, k.classList.contains("bezig"), k.getAttribute("aria-busy"), k.textContent]);
  assert.deepEqual(await staat(), [true, true, "true", "Rapport genereren"]);
  await weiger(page, "genereer_rapport_command", "VELMO-RAPPORT-006: map aanmaken mislukt: Permission denied");
  await page.waitForFunction(() => !document.getElementById("knop_rapport").disabled);
  assert.deepEqual(await staat(), [false, false, "false", "Rapport genereren"]);
  await page.click("#knop_rapport");
  assert.equal(await aantal(page, "genereer_rapport_command"), 2);
});

test("Scan starten is busy during the scan and ready again after a failure", async () => {
  const page = await openPagina(browser.context);
  await startGescand(page);
  assert.deepEqual(await page.$eval("#knop_verder", (k) => [k.disabled, k.getAttribute("aria-busy")]), [true, "true"]);
  await weiger(page, "voer_scan_uit_command", "Ruleset niet gevonden");
  await wachtOpScherm(page, "scherm6");
  assert.deepEqual(await page.$eval("#knop_verder", (k) => [k.disabled, k.getAttribute("aria-busy"), k.textContent]), [false, "false", "Scan starten"]);
});

test("a new scan starts its progress from zero", async () => {
  const page = await openPagina(browser.context);
  await startGescand(page);
  await page.evaluate(() => window.__test.stuur("scan_voortgang", { verwerkt: 9, totaal: 10 }));
  await weiger(page, "voer_scan_uit_command", "Ruleset niet gevonden");
  await wachtOpScherm(page, "scherm6");
  await page.click("#knop_verder");
  await page.waitForFunction(() => window.__test.aanroepen.filter((a) => a.cmd === "voer_scan_uit_command").length === 2);
  assert.deepEqual(await page.evaluate(() => [
    document.getElementById("voortgang_tekst").textContent,
    document.getElementById("voortgang_teller").textContent,
    document.getElementById("voortgang_balk").style.width,
  ]), ["Regels worden gecontroleerd...", "Wachten op eerste regel...", "0%"]);
});

test("focus follows the screens and the result is announced once", async () => {
  const page = await openPagina(browser.context);
  await page.click("#kaart_quick_scan");
  await page.click("#knop_verder");
  assert.equal(await focusTekst(page), "Stap 2 - Organisatie");
  await page.click("#knop_terug");
  assert.equal(await focusTekst(page), "Stap 1 - Type scan");
  await startGescand(page);
  assert.equal(await focusTekst(page), "Scan wordt uitgevoerd");
  assert.equal(await page.textContent("#aankondiging"), "");
  await beantwoord(page, "voer_scan_uit_command", SCORE);
  await wachtOpScherm(page, "schermResultaat");
  assert.equal(await focusTekst(page), "Scan voltooid");
  assert.equal(await page.textContent("#aankondiging"), "Scan voltooid. Conformiteit 72,5 %, beoordeling Oranje.");
  assert.equal(await page.getAttribute("#aankondiging", "aria-live"), "polite");
});

test("a late folder-dialog answer does not replace what the user typed meanwhile", async () => {
  for (const [getypt, verwacht] of [["/home/anna/eigen map", "/home/anna/eigen map"], [null, "/media/usb/rapporten"]]) {
    const page = await openPagina(browser.context, { klok: new Date("2025-01-15T08:30:12Z") });
    await naarOverzicht(page);
    await page.evaluate(() => window.__test.zetDialoog("wacht"));
    await page.click("#knop_bladeren");
    await page.waitForFunction(() => window.__test.open["dialog.open"] !== undefined);
    if (getypt !== null) await page.fill("#rapport_opslag_locatie", getypt);
    await beantwoord(page, "dialog.open", "/media/usb/rapporten");
    await rust(page);
    assert.equal(await page.inputValue("#rapport_opslag_locatie"), verwacht);
    assert.equal(await page.textContent("#rapport_bestandsnaam"), verwacht + "/velmo_quickscan_Bakkerij_De_Korenschoof_B_V_20250115_093012.pdf");
  }
});
