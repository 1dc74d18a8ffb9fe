/* ---------- the condition language of the question table ---------- */

// The same reading as the program's own (scan_engine_qs/voorwaarde.cpp): a missing field is
// null, values compare exactly, "bevat" and "enig_item" need a list. On one record of a list,
// `buiten` is the whole contract: a field the record lacks is read there.
function veldWaarde(wortel, pad, buiten = null) {
  let huidig = wortel;
  for (const sleutel of pad.split(".")) {
    if (huidig === null || typeof huidig !== "object" || Array.isArray(huidig) || !Object.hasOwn(huidig, sleutel)) {
      return buiten === null ? null : veldWaarde(buiten, pad);
    }
    huidig = huidig[sleutel];
  }
  return huidig;
}

function geldt(voorwaarde, wortel, buiten = null) {
  if ("alle" in voorwaarde) return voorwaarde.alle.every((deel) => geldt(deel, wortel, buiten));
  if ("een_van" in voorwaarde) return voorwaarde.een_van.some((deel) => geldt(deel, wortel, buiten));
  if ("niet" in voorwaarde) return !geldt(voorwaarde.niet, wortel, buiten);
  const waarde = veldWaarde(wortel, voorwaarde.veld, buiten);
  if ("gelijk_aan" in voorwaarde) return waarde === voorwaarde.gelijk_aan;
  if ("in" in voorwaarde) return voorwaarde.in.includes(waarde);
  if ("bevat" in voorwaarde) return Array.isArray(waarde) && waarde.includes(voorwaarde.bevat);
  return Array.isArray(waarde) && waarde.some((item) => geldt(voorwaarde.enig_item, item));
}
