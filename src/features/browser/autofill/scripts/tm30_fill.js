;
        // Placeholder until the TM30 fill script lands; it replaces this file.
        return [];
      })();
    