window.__KEPH_IPC__.invoke('report_frontend_ready');
