// Login capture: on submit of a form with a password field, posts the typed user name and
// password to "pelmoraCredentialsSubmit". Runs in the hooks' own script world, once per document.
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

  const forms = Array.from(document.querySelectorAll('form')).filter((f) => f.querySelector(PASSWORD));
  for (const form of forms) {
    form.addEventListener('submit', () => {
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
