// Login capture: on submit of a form with a password field, posts the typed user name and
// password to "pelmoraCredentialsSubmit". Runs in the hooks' own script world, once per document.
// Only submits the user is behind count: a trusted event right after the user's own click or key
// press in that form. A page could otherwise dispatch its own, or submit from script, to open
// dialogs with a user name of its choosing.
(() => {
  if (window.__pelmoraCredHookInstalled) return;
  window.__pelmoraCredHookInstalled = true;

  // One selector list, so document order decides which candidate wins.
  const USERNAME = [
    'input[type="email"]',
    'input[name*="user" i]',
    'input[id*="user" i]',
    'input[name*="email" i]',
    'input[type="text"]',
  ].join(', ');
  const PASSWORD = 'input[type="password"]';
  // The last real pointer or key press: pages cannot make trusted ones.
  let lastInput = null;
  const note = (event) => { if (event.isTrusted) lastInput = { target: event.target, at: performance.now() }; };
  document.addEventListener('pointerdown', note, true);
  document.addEventListener('keydown', note, true);
  const byUser = (event, form) => event.isTrusted && lastInput !== null && form.contains(lastInput.target) &&
    performance.now() - lastInput.at < 2000;

  const forms = Array.from(document.querySelectorAll('form')).filter((f) => f.querySelector(PASSWORD));
  for (const form of forms) {
    form.addEventListener('submit', (event) => {
      if (!byUser(event, form)) return;
      lastInput = null;  // one submission per press
      const userField = form.querySelector(USERNAME);
      const passwordField = form.querySelector(PASSWORD);
      const username = userField ? String(userField.value ?? '') : '';
      const password = passwordField ? String(passwordField.value ?? '') : '';
      if (!username || !password) return;
      try {
        window.webkit.messageHandlers.pelmoraCredentialsSubmit.postMessage({
          url: window.location.href,
          username,
          password,
        });
      } catch (e) {
        // No bridge: nothing to tell.
      }
    }, true);
  }
})();
