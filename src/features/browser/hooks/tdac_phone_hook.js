// TDAC phone capture: when the traveller submits a form or clicks a Continue / Next / Submit
// control, posts the phone field's value to "pelmoraTdacPhoneSubmit". Runs in the hooks' own
// script world, once per document. Only the traveller's own actions count: a trusted click, or a
// trusted submit right after the traveller's own click or key press in that form. Events a page
// makes itself would let it plant a number in the profile.
(() => {
  if (window.__pelmoraTdacPhoneHookInstalled) return;
  window.__pelmoraTdacPhoneHookInstalled = true;

  // One selector list, so document order decides.
  const PHONE = [
    'input[name*="phone" i]',
    'input[placeholder*="Phone" i]',
    'input[aria-label*="Phone" i]',
    'input[type="tel"]',
  ].join(', ');

  const findPhoneField = () => {
    const hit = document.querySelector(PHONE);
    if (hit) return hit;
    for (const input of document.querySelectorAll('input')) {
      const described = (input.getAttribute('placeholder') || input.getAttribute('name') || input.id || '').toLowerCase();
      if (described.includes('phone')) return input;
    }
    return null;
  };

  const emit = () => {
    const field = findPhoneField();
    const phone = field ? String(field.value ?? '').trim() : '';
    if (!phone) return;
    try {
      window.webkit.messageHandlers.pelmoraTdacPhoneSubmit.postMessage({ url: window.location.href, phone });
    } catch (e) {
      // No bridge: nothing to tell.
    }
  };

  // The last real pointer or key press: pages cannot make trusted ones.
  let lastInput = null;
  const note = (event) => { if (event.isTrusted) lastInput = { target: event.target, at: performance.now() }; };
  document.addEventListener('pointerdown', note, true);
  document.addEventListener('keydown', note, true);
  const byUser = (event, form) => event.isTrusted && lastInput !== null && form.contains(lastInput.target) &&
    performance.now() - lastInput.at < 2000;
  for (const form of document.querySelectorAll('form'))
    form.addEventListener('submit', (event) => { if (byUser(event, form)) emit(); }, true);

  // The page's own click handlers run first, so the field holds what they made of it.
  for (const el of document.querySelectorAll('button, [role="button"], a')) {
    const label = (el.textContent || el.innerText || '').toLowerCase();
    if (label.includes('continue') || label.includes('next') || label.includes('submit'))
      el.addEventListener('click', (event) => { if (event.isTrusted) setTimeout(emit, 10); }, true);
  }
})();
