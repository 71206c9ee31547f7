// form.js -- application/x-www-form-urlencoded bodies, strictly: a bad escape is an error,
// never a guess, so one field can never be read as two.
export class FormError extends Error {}

// Fields in body order as [name, value] pairs. '+' is a blank; "%zz" or a cut-off "%4" throws.
export function parseForm(body, maxFields = 64) {
  const text = typeof body === 'string' ? body : body.toString('utf8');
  const fields = [];
  if (text === '') return fields;
  for (const part of text.split('&')) {
    if (part === '') continue;
    if (fields.length >= maxFields) throw new FormError(`more than ${maxFields} fields`);
    const eq = part.indexOf('=');
    const name = decode(eq < 0 ? part : part.slice(0, eq));
    const value = eq < 0 ? '' : decode(part.slice(eq + 1));
    fields.push([name, value]);
  }
  return fields;
}

// The first value of `name`, or undefined.
export function field(fields, name) {
  for (const [k, v] of fields) if (k === name) return v;
  return undefined;
}

function decode(s) {
  const plain = s.replace(/\+/g, ' ');
  if (!plain.includes('%')) return plain;
  try {
    return decodeURIComponent(plain);
  } catch {
    throw new FormError('malformed percent escape');
  }
}
